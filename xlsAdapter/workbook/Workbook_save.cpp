// Writing the workbook stream: code names for a workbook with a code project, the sheets'
// stream positions, the visible-sheet checks, then every section in order.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"
#include "xlsAdapter/workbook/WorkbookFormulaResults.h"

#include <limits>
#include <string>
#include <unordered_set>

namespace foliant {
namespace {

// The sheet name without its trailing digits, and the number those digits make (0 when
// there are none; capped, since a name may hold up to 31 of them).
void SplitTrailingNumber(const std::u16string& name, std::u16string& base, std::uint64_t& number) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= u'0' && name[end - 1] <= u'9') {
    --end;
  }
  base = name.substr(0, end);
  number = 0;
  constexpr std::uint64_t kCap = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = end; i < name.size(); ++i) {
    number = std::min(kCap, number * 10 + static_cast<std::uint64_t>(name[i] - u'0'));
  }
}

std::u16string NumberText(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

// Makes Size fit a BOUNDSHEET's 32-bit stream position.
std::uint32_t StreamPosition(std::int64_t position) {
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (position > kMax) {
    RaiseXls(TXlsMessage::TooManyEntries, {position, kMax});
  }
  return static_cast<std::uint32_t>(position);
}

} // namespace

void TWorkbook::SaveToStream(TXlsByteSink& stream, bool modified) {
  GiveCodeNames();
  // Texts no cell refers to any more (cells changed or deleted) leave the string table.
  m_globals.SST().RemoveUnreferenced();
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    m_sheets.GetItems(i).FixRows();
  }
  // After changes, a cached result may be out of date: each is computed again or marked
  // for the reader to calculate.
  if (modified) {
    std::vector<TCellList*> cells;
    for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
      cells.push_back(IsWorkSheet(static_cast<std::int32_t>(i)) ? &GetWorkSheets(static_cast<std::int32_t>(i)).CellList()
                                                                : nullptr);
    }
    TWorkbookFormulaResults(std::move(cells), m_globals.References()).Refresh();
  }
  const std::int64_t globalsSize = m_globals.TotalSize();
  const std::int64_t total = PlaceSheets();
  m_globals.SetFirstVisibleTab(static_cast<std::uint16_t>(CheckVisibleSheets()));

  // Every section must write the bytes its size announced: the positions depend on it.
  const std::uint64_t start = stream.GetPosition();
  m_globals.SaveToStream(stream);
  if (static_cast<std::int64_t>(stream.GetPosition() - start) != globalsSize) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    m_sheets.GetItems(i).SaveToStream(stream);
  }
  if (static_cast<std::int64_t>(stream.GetPosition() - start) != total) {
    RaiseXls(TXlsMessage::LogicalError);
  }
}

void TWorkbook::GiveCodeNames() {
  if (!m_globals.HasMacros() && m_globals.CodeName().empty()) {
    return;
  }
  std::unordered_set<std::u16string> used;
  used.insert(UpperCaseText(m_globals.CodeName()));
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    if (m_sheets.GetItems(i).HasCodeName()) {
      used.insert(UpperCaseText(Utf8ToUtf16(m_sheets.GetItems(i).GetCodeName())));
    }
  }
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    TSheet& sheet = m_sheets.GetItems(i);
    if (sheet.HasCodeName()) {
      continue;
    }
    std::u16string base;
    std::uint64_t number = 0;
    SplitTrailingNumber(Utf8ToUtf16(m_globals.GetSheetName(i)), base, number);
    std::u16string name = base + NumberText(number);
    while (used.contains(UpperCaseText(name))) {
      name = base + NumberText(++number);
    }
    used.insert(UpperCaseText(name));
    sheet.SetCodeName(Utf16ToUtf8(name));
  }
}

std::int64_t TWorkbook::PlaceSheets() {
  if (m_globals.SheetCount() != m_sheets.Count()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  std::int64_t position = m_globals.TotalSize();
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    m_globals.SetSheetPosition(i, StreamPosition(position));
    position += m_sheets.GetItems(i).TotalSize();
  }
  return position;
}

std::int32_t TWorkbook::CheckVisibleSheets() const {
  std::int32_t firstVisible = -1;
  for (std::size_t i = m_sheets.Count(); i-- > 0;) {
    if (m_globals.GetSheetVisible(i) != TSheetVisibility::Visible) {
      if (m_sheets.GetItems(i).GetSelected()) {
        RaiseXls(TXlsMessage::MustSelectVisibleSheet);
      }
    } else {
      firstVisible = static_cast<std::int32_t>(i);
    }
  }
  if (firstVisible < 0) {
    RaiseXls(TXlsMessage::NoVisibleSheets);
  }
  return firstVisible;
}

} // namespace foliant
