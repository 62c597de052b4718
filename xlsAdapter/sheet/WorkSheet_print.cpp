// A worksheet's printing settings (SETUP, PLS, WSBOOL, HCENTER, VCENTER) and its
// autofilter.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/cells/DimensionsRecord.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/sheet/WorkSheet.h"

#include <string>

namespace foliant {
namespace {

// Printing settings are read and written through record pointers held in m_known. Without the
// record, getters return fixed defaults and setters change nothing. PLS is the exception: setting
// it replaces every PLS record in the main list. An autofilter has three parts: an AUTOFILTERINFO
// record in the main list, drop-downs in the drawing, and a hidden built-in name in the workbook
// globals. The filter's area is read back from that name, but only while the AUTOFILTERINFO record
// is present.
constexpr std::uint16_t kAutoFilterRecordId = 0x009E;
constexpr std::uint16_t kFilterModeRecordId = 0x009B;
// The built-in name of an autofilter area: the single character 13, hidden and built in.
constexpr char16_t kFilterDatabaseName[] = u"\r";
constexpr std::uint32_t kFilterNameOptions = 0x0021;

// The upper bound of every 16-bit SETUP field, and the maximum given in the range message.
constexpr std::int64_t kMaxWord = 65535;

// Calls the given TSetupRecord getter through the member pointer, widening its 16-bit result to
// int32. Without SETUP it returns the fallback.
std::int32_t SetupValue(const TSetupRecord* setup, std::uint16_t (TSetupRecord::*getter)() const,
                        std::int32_t fallback) {
  return setup != nullptr ? (setup->*getter)() : fallback;
}

// A SETUP field that is valid only with printer settings: checked against its 16 bits
// first, so a bad value changes nothing.
void SetPrinterField(TSetupRecord* setup, std::int64_t value, const char* property,
                     void (*set)(TSetupRecord&, std::uint16_t)) {
  // The range is checked before SETUP is looked at, so a bad value raises an error even on a sheet
  // without SETUP. A good value on such a sheet is ignored.
  if (value < 0 || value > kMaxWord) {
    RaiseXls(TXlsMessage::IndexOutOfRange, {value, std::string(property), std::int64_t{0}, kMaxWord});
  }
  if (setup != nullptr) {
    set(*setup, static_cast<std::uint16_t>(value));
  }
}

// Both numbers are zero-based, and both are passed one-based. Row 4 becomes "$5", and column 2
// becomes ColumnToLetters(3).
std::string AbsoluteCell(std::int32_t row, std::int32_t col) {
  return "$" + ColumnToLetters(col + 1) + "$" + std::to_string(row + 1);
}

} // namespace

// ---- SETUP ----

std::uint16_t TWorkSheet::GetPrintPagesWide() const {
  // Without SETUP a sheet reports one page wide; the same holds for pages high.
  return m_known.Setup != nullptr ? m_known.Setup->PagesWide() : 1;
}

void TWorkSheet::SetPrintPagesWide(std::uint16_t pages) {
  if (m_known.Setup != nullptr) {
    m_known.Setup->SetPagesWide(pages);
  }
}

std::uint16_t TWorkSheet::GetPrintPagesHigh() const {
  return m_known.Setup != nullptr ? m_known.Setup->PagesHigh() : 1;
}

void TWorkSheet::SetPrintPagesHigh(std::uint16_t pages) {
  if (m_known.Setup != nullptr) {
    m_known.Setup->SetPagesHigh(pages);
  }
}

std::int32_t TWorkSheet::GetPrintScale() const { return SetupValue(m_known.Setup, &TSetupRecord::Scale, 100); }
void TWorkSheet::SetPrintScale(std::int64_t value) {
  SetPrinterField(m_known.Setup, value, "PrintScale", [](TSetupRecord& s, std::uint16_t v) { s.SetScale(v); });
}

std::int32_t TWorkSheet::GetPrintCopies() const { return SetupValue(m_known.Setup, &TSetupRecord::Copies, 1); }
void TWorkSheet::SetPrintCopies(std::int64_t value) {
  SetPrinterField(m_known.Setup, value, "PrintCopies", [](TSetupRecord& s, std::uint16_t v) { s.SetCopies(v); });
}

std::int32_t TWorkSheet::GetPrintPaperSize() const { return SetupValue(m_known.Setup, &TSetupRecord::PaperSize, 1); }
void TWorkSheet::SetPrintPaperSize(std::int64_t value) {
  SetPrinterField(m_known.Setup, value, "PrintPaperSize", [](TSetupRecord& s, std::uint16_t v) { s.SetPaperSize(v); });
}

std::int32_t TWorkSheet::GetPrintXResolution() const {
  return SetupValue(m_known.Setup, &TSetupRecord::HorizontalResolution, 600);
}
void TWorkSheet::SetPrintXResolution(std::int64_t value) {
  SetPrinterField(m_known.Setup, value, "PrintXResolution",
                  [](TSetupRecord& s, std::uint16_t v) { s.SetHorizontalResolution(v); });
}

std::int32_t TWorkSheet::GetPrintYResolution() const {
  return SetupValue(m_known.Setup, &TSetupRecord::VerticalResolution, 600);
}
void TWorkSheet::SetPrintYResolution(std::int64_t value) {
  SetPrinterField(m_known.Setup, value, "PrintYResolution",
                  [](TSetupRecord& s, std::uint16_t v) { s.SetVerticalResolution(v); });
}

// Without SETUP the option word reads as 0.
std::uint16_t TWorkSheet::GetPrintOptions() const { return m_known.Setup != nullptr ? m_known.Setup->Options() : 0; }

void TWorkSheet::SetPrintOptions(std::uint16_t options) {
  if (m_known.Setup != nullptr) {
    m_known.Setup->SetOptions(options);
  }
}

// ---- PLS ----

TPrinterDriverSettings TWorkSheet::GetPrinterDriverSettings() const {
  return m_known.Pls != nullptr ? m_known.Pls->Settings() : TPrinterDriverSettings{};
}

void TWorkSheet::SetPrinterDriverSettings(const TPrinterDriverSettings& settings) {
  // The driver data travels in one record: more than a record holds would not be written
  // as a valid file.
  const auto size = static_cast<std::int64_t>(settings.Data.size()) + 2;
  // The size is checked before anything is deleted, so data that is too large leaves the existing
  // PLS records and m_known.Pls unchanged.
  if (size > static_cast<std::int64_t>(kMaxRecordDataSize)) {
    RaiseXls(TXlsMessage::IndexOutOfRange, {size, std::string("PrinterDriverSettings"), std::int64_t{0},
                                            static_cast<std::int64_t>(kMaxRecordDataSize)});
  }
  // Every PLS record is removed, even when equal data is set again. m_known.Pls is reset so that
  // it does not point to a freed record.
  DeleteRecords(m_firstList, {kPlsRecordId});
  m_known.Pls = nullptr;
  // Empty data only removes the records; no new PLS is made.
  if (settings.Data.empty()) {
    return;
  }
  // Inserting at SETUP's index puts PLS just before SETUP. Without SETUP, or if SETUP is not found
  // in the main list, PLS goes at the end of the main list.
  std::int64_t at = m_known.Setup != nullptr ? m_firstList.IndexOf(m_known.Setup) : -1;
  if (at < 0) {
    at = static_cast<std::int64_t>(m_firstList.Count());
  }
  auto pls = TPlsRecord::Create(settings);
  m_known.Pls = pls.get();
  m_firstList.Insert(static_cast<std::size_t>(at), std::move(pls));
  if (m_known.Setup != nullptr) {
    // The kNoPrinterSettings flag is cleared in word 10 of SETUP, and the other bits of that word
    // are kept.
    m_known.Setup->SetWord(10,
                           static_cast<std::uint16_t>(m_known.Setup->GetWord(10) & ~TSetupRecord::kNoPrinterSettings));
  }
}

// ---- WSBOOL, HCENTER, VCENTER ----

bool TWorkSheet::GetWsBool(std::uint16_t bit, bool fallback) const {
  // A missing WSBOOL gives the fallback of each caller: true for the two summary positions and
  // false for the others.
  return m_known.WsBool != nullptr ? m_known.WsBool->Flag(bit) : fallback;
}

void TWorkSheet::SetWsBool(std::uint16_t bit, bool on) {
  if (m_known.WsBool != nullptr) {
    m_known.WsBool->SetFlag(bit, on);
  }
}

bool TWorkSheet::GetPrintToFit() const { return GetWsBool(TWsBoolRecord::kFitToPage, false); }
void TWorkSheet::SetPrintToFit(bool on) { SetWsBool(TWsBoolRecord::kFitToPage, on); }
bool TWorkSheet::GetOutlineSummaryRowsBelowDetail() const { return GetWsBool(TWsBoolRecord::kSummaryRowsBelow, true); }
void TWorkSheet::SetOutlineSummaryRowsBelowDetail(bool on) { SetWsBool(TWsBoolRecord::kSummaryRowsBelow, on); }
bool TWorkSheet::GetOutlineSummaryColsRightOfDetail() const {
  return GetWsBool(TWsBoolRecord::kSummaryColumnsRight, true);
}
void TWorkSheet::SetOutlineSummaryColsRightOfDetail(bool on) { SetWsBool(TWsBoolRecord::kSummaryColumnsRight, on); }
bool TWorkSheet::GetOutlineAutomaticStyles() const { return GetWsBool(TWsBoolRecord::kAutomaticOutlineStyles, false); }
void TWorkSheet::SetOutlineAutomaticStyles(bool on) { SetWsBool(TWsBoolRecord::kAutomaticOutlineStyles, on); }

// A missing HCENTER or VCENTER reads as not centered.
bool TWorkSheet::GetPrintHCentered() const { return m_known.HCenter != nullptr && m_known.HCenter->IsSet(); }
void TWorkSheet::SetPrintHCentered(bool on) {
  if (m_known.HCenter != nullptr) {
    m_known.HCenter->Set(on);
  }
}
bool TWorkSheet::GetPrintVCentered() const { return m_known.VCenter != nullptr && m_known.VCenter->IsSet(); }
void TWorkSheet::SetPrintVCentered(bool on) {
  if (m_known.VCenter != nullptr) {
    m_known.VCenter->Set(on);
  }
}

// ---- autofilter ----

void TWorkSheet::SetAutoFilter(std::int32_t sheetIndex, std::int32_t row, std::int32_t firstCol, std::int32_t lastCol) {
  // Equal columns are valid and give a one-column filter. Only lastCol below firstCol removes the
  // filter.
  if (lastCol < firstCol) {
    RemoveAutoFilter();
    return;
  }
  // Both ends are checked before any change, so an invalid column leaves the records, the drawing
  // and the names as they were.
  CheckCellPosition(row, firstCol);
  CheckCellPosition(row, lastCol);
  // An existing AUTOFILTERINFO is reused. A new one goes before the first DEFCOLWIDTH or
  // DIMENSIONS in the main list, or at its end if neither is there.
  if (m_known.AutoFilterInfo == nullptr) {
    std::size_t at = m_firstList.Count();
    for (std::size_t i = 0; i < m_firstList.Count(); ++i) {
      const TBaseRecord* record = m_firstList.Items(i);
      if (record != nullptr && (record->Id() == kDefColWidthRecordId || record->Id() == kDimensionsRecordId)) {
        at = i;
        break;
      }
    }
    auto info = TAutoFilterInfoRecord::Create();
    m_known.AutoFilterInfo = info.get();
    m_firstList.Insert(at, std::move(info));
  }
  // The count is the number of filtered columns. For example, columns 2 to 5 give 4.
  m_known.AutoFilterInfo->SetCount(static_cast<std::uint16_t>(lastCol - firstCol + 1));
  // Old drop-downs are removed first, so setting the filter again does not leave two sets.
  m_drawing.RemoveAutoFilter();
  m_drawing.AddAutoFilter(row, firstCol, lastCol, Measure());

  TXlsNamedRange name;
  name.Name = "\r";
  name.OptionFlags = kFilterNameOptions;
  name.NameSheetIndex = sheetIndex;
  // For example, row 0 gives "=$<first column letters>$1:$<last column letters>$1", a single-row
  // absolute area.
  name.RangeFormula = "=" + AbsoluteCell(row, firstCol) + ":" + AbsoluteCell(row, lastCol);
  m_globals.AddName(name, MakeNameRecordBuilder(m_globals));
}

void TWorkSheet::RemoveAutoFilter() {
  // The hidden name stays in the globals. Without AUTOFILTERINFO, GetAutoFilterRange no longer
  // looks it up and returns -1 in all four fields.
  DeleteRecords(m_firstList, {kAutoFilterRecordId, kAutoFilterInfoRecordId, kFilterModeRecordId});
  m_known.AutoFilterInfo = nullptr;
  m_drawing.RemoveAutoFilter();
}

TXlsCellRange TWorkSheet::GetAutoFilterRange(std::int32_t sheetIndex) const {
  const std::int64_t index = HasAutoFilter() ? m_globals.FindName(sheetIndex, kFilterDatabaseName) : -1;
  if (index < 0) {
    return TXlsCellRange{-1, -1, -1, -1};
  }
  const TNameRecord* name = m_globals.Names().Items(static_cast<std::size_t>(index));
  // The range fields are in the order left, top, right, bottom, matching the name's C1, R1, C2 and
  // R2.
  return TXlsCellRange{name->GetC1(), name->GetR1(), name->GetC2(), name->GetR2()};
}

bool TWorkSheet::HasAutoFilterAt(std::int32_t sheetIndex, std::int32_t row, std::int32_t col) const {
  if (!HasAutoFilter()) {
    return false;
  }
  const TXlsCellRange range = GetAutoFilterRange(sheetIndex);
  // All four bounds are inclusive. A missing name gives -1 in every field, so no cell at row or
  // column 0 or above can match.
  return row >= range.Top && row <= range.Bottom && col >= range.Left && col <= range.Right;
}

} // namespace foliant
