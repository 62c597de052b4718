// The active sheet's view, page set-up and print options, and the workbook-wide options.

#include "xlsAdapter/facade/TXLSFile.h"

#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

namespace foliant {

// ---- header, footer and view ----

std::string TXLSFile::GetPageFooter() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Each getter in this file returns a fixed fallback when there is no active sheet, and each
  // setter then does nothing; none of these setters calls Changed.
  return sheet == nullptr ? std::string() : sheet->GetPageFooter();
}

std::string TXLSFile::GetPageHeader() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? std::string() : sheet->GetPageHeader();
}

void TXLSFile::SetPageFooter(std::string_view text) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPageFooter(text);
  }
}

void TXLSFile::SetPageHeader(std::string_view text) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPageHeader(text);
  }
}

bool TXLSFile::GetShowGridLines() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Showing gridlines, showing headings and printing gridlines all read as true without an active
  // sheet.
  return sheet == nullptr || sheet->GetShowGridLines();
}

void TXLSFile::SetShowGridLines(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetShowGridLines(value);
  }
}

bool TXLSFile::GetShowHeadings() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr || sheet->GetShowHeadings();
}

void TXLSFile::SetShowHeadings(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetShowHeadings(value);
  }
}

bool TXLSFile::GetPrintGridLines() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr || sheet->GetPrintGridLines();
}

void TXLSFile::SetPrintGridLines(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintGridLines(value);
  }
}

std::int32_t TXLSFile::GetSheetZoom() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Zoom is a percentage, 100 without an active sheet.
  return sheet == nullptr ? 100 : sheet->GetZoom();
}

void TXLSFile::SetSheetZoom(std::int32_t percent) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetZoom(percent);
  }
}

TXlsMargins TXLSFile::GetMargins() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Without an active sheet the margins are value-initialised.
  return sheet == nullptr ? TXlsMargins{} : sheet->GetMargins();
}

void TXLSFile::SetMargins(const TXlsMargins& margins) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetMargins(margins);
  }
}

// ---- page set-up ----

std::int32_t TXLSFile::GetPrintNumberOfHorizontalPages() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Pages wide and pages high both default to 1 without a sheet.
  return sheet == nullptr ? 1 : sheet->GetPrintPagesWide();
}

std::int32_t TXLSFile::GetPrintNumberOfVerticalPages() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 1 : sheet->GetPrintPagesHigh();
}

std::int32_t TXLSFile::GetPrintScale() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 100 : sheet->GetPrintScale();
}

std::uint8_t TXLSFile::GetPrintOptions() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Only the low 8 bits are kept: stored options 0x1234 read as 0x34.
  return sheet == nullptr ? 0 : static_cast<std::uint8_t>(sheet->GetPrintOptions() & 0xFF);
}

bool TXLSFile::GetPrintToFit() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet != nullptr && sheet->GetPrintToFit();
}

void TXLSFile::SetPrintNumberOfHorizontalPages(std::int32_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Cut to 16 bits, so 70000 is stored as 4464; the vertical setter does the same.
    sheet->SetPrintPagesWide(static_cast<std::uint16_t>(value));
  }
}

void TXLSFile::SetPrintNumberOfVerticalPages(std::int32_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintPagesHigh(static_cast<std::uint16_t>(value));
  }
}

void TXLSFile::SetPrintScale(std::int64_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The 64-bit value is handed to the sheet unchanged, as it is for copies, paper size and both
    // resolutions.
    sheet->SetPrintScale(value);
  }
}

void TXLSFile::SetPrintOptions(std::uint8_t flags) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintOptions(flags);
  }
}

void TXLSFile::SetPrintToFit(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintToFit(value);
  }
}

bool TXLSFile::GetPrintHCentered() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Centering, horizontal and vertical, reads as false without a sheet.
  return sheet != nullptr && sheet->GetPrintHCentered();
}

bool TXLSFile::GetPrintVCentered() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet != nullptr && sheet->GetPrintVCentered();
}

void TXLSFile::SetPrintHCentered(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintHCentered(value);
  }
}

void TXLSFile::SetPrintVCentered(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintVCentered(value);
  }
}

std::int32_t TXLSFile::GetPrintCopies() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Fallbacks without a sheet are 1 copy, paper size 1 and 600 for each resolution.
  return sheet == nullptr ? 1 : sheet->GetPrintCopies();
}

TPrinterDriverSettings TXLSFile::GetPrinterDriverSettings() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? TPrinterDriverSettings{} : sheet->GetPrinterDriverSettings();
}

std::int32_t TXLSFile::GetPrintPaperSize() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 1 : sheet->GetPrintPaperSize();
}

std::int32_t TXLSFile::GetPrintXResolution() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 600 : sheet->GetPrintXResolution();
}

std::int32_t TXLSFile::GetPrintYResolution() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 600 : sheet->GetPrintYResolution();
}

void TXLSFile::SetPrintCopies(std::int64_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintCopies(value);
  }
}

void TXLSFile::SetPrinterDriverSettings(const TPrinterDriverSettings& settings) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrinterDriverSettings(settings);
  }
}

void TXLSFile::SetPrintPaperSize(std::int64_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintPaperSize(value);
  }
}

void TXLSFile::SetPrintXResolution(std::int64_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintXResolution(value);
  }
}

void TXLSFile::SetPrintYResolution(std::int64_t value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetPrintYResolution(value);
  }
}

// ---- outline options of the sheet ----

bool TXLSFile::GetOutlineSummaryColsRightOfDetail() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Both summary positions read as true without a sheet, while automatic styles read as false.
  return sheet == nullptr || sheet->GetOutlineSummaryColsRightOfDetail();
}

bool TXLSFile::GetOutlineSummaryRowsBelowDetail() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr || sheet->GetOutlineSummaryRowsBelowDetail();
}

bool TXLSFile::GetOutlineAutomaticStyles() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet != nullptr && sheet->GetOutlineAutomaticStyles();
}

void TXLSFile::SetOutlineSummaryColsRightOfDetail(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetOutlineSummaryColsRightOfDetail(value);
  }
}

void TXLSFile::SetOutlineSummaryRowsBelowDetail(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetOutlineSummaryRowsBelowDetail(value);
  }
}

void TXLSFile::SetOutlineAutomaticStyles(bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SetOutlineAutomaticStyles(value);
  }
}

// ---- workbook-wide options ----

bool TXLSFile::GetDates1904() { return Book().Globals().Dates1904(); }

void TXLSFile::SetDates1904(bool value) { Book().Globals().SetDates1904(value); }

// Reads the flag from the first worksheet only; false when the book has none.
bool TXLSFile::GetR1C1() {
  TWorkbook& book = Book();
  for (std::size_t i = 0; i < book.SheetCount(); ++i) {
    if (book.IsWorkSheet(static_cast<std::int32_t>(i))) {
      return book.GetSheet(static_cast<std::int32_t>(i)).GetR1C1();
    }
  }
  return false;
}

// Writes every worksheet, so whichever one comes first, GetR1C1 reads the value set here.
void TXLSFile::SetR1C1(bool value) {
  TWorkbook& book = Book();
  for (std::size_t i = 0; i < book.SheetCount(); ++i) {
    if (book.IsWorkSheet(static_cast<std::int32_t>(i))) {
      book.GetSheet(static_cast<std::int32_t>(i)).SetR1C1(value);
    }
  }
}

// A workbook-wide flag, like the precision setting below, with no active sheet needed.
bool TXLSFile::GetSaveExternalLinkValues() { return Book().Globals().SaveExternalLinkValues(); }

void TXLSFile::SetSaveExternalLinkValues(bool value) { Book().Globals().SetSaveExternalLinkValues(value); }

bool TXLSFile::GetPrecisionAsDisplayed() { return Book().Globals().PrecisionAsDisplayed(); }

void TXLSFile::SetPrecisionAsDisplayed(bool value) { Book().Globals().SetPrecisionAsDisplayed(value); }

} // namespace foliant
