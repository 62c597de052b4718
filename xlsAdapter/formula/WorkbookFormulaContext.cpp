/*
 * Answers formula-text queries for a workbook by passing sheet references and external names on to
 * the globals' TReferences, and finds sheets by name among the globals' sheets. Array and table
 * formula lookups always raise, since no cells are held here.
 */
#include "xlsAdapter/formula/WorkbookFormulaContext.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"

namespace foliant {

std::string TWorkbookFormulaContext::GetSheetRefText(std::int32_t externSheet) const {
  return m_globals.References().GetSheetRefText(externSheet, m_globals);
}

std::string TWorkbookFormulaContext::GetExternNameText(std::int32_t externSheet, std::int32_t nameIndex) const {
  return m_globals.References().GetExternNameText(externSheet, nameIndex, m_globals);
}

const TRecordData& TWorkbookFormulaContext::GetArrayFormulaData(std::int32_t, std::int32_t) const {
  RaiseXls(TXlsMessage::CantFindSharedFormula);
}

const TRecordData& TWorkbookFormulaContext::GetTableFormulaData(std::int32_t, std::int32_t) const {
  RaiseXls(TXlsMessage::CantFindSharedFormula);
}

// Names compare without regard to case: both sides are upper-cased, the stored names after
// conversion from UTF-8. The first match wins, and a miss leaves Index at -1.
bool TWorkbookFormulaContext::FindSheet(std::u16string_view name, std::int32_t& index) const {
  const std::u16string wanted = UpperCaseText(name);
  for (std::size_t i = 0; i < m_globals.SheetCount(); ++i) {
    if (UpperCaseText(Utf8ToUtf16(m_globals.GetSheetName(i))) == wanted) {
      index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  index = -1;
  return false;
}

std::int32_t TWorkbookFormulaContext::AddExternSheet(std::int32_t firstSheet, std::int32_t lastSheet) {
  // The current sheet count is passed so that, when no local SUPBOOK exists yet, the one created
  // has that many sheets.
  return m_globals.References().FindOrAddExternSheet(static_cast<std::int32_t>(m_globals.SheetCount()), firstSheet,
                                                     lastSheet);
}

} // namespace foliant
