/*
 * Checks and edits the data of the page-setup records. Constructors enforce minimum sizes, and
 * header and footer text is read and written as a string with a 2-byte count. Margins hold a
 * double at offset 0, WSBOOL bits are set or cleared individually, and the SETUP printer fields
 * clear the no-printer-settings bit. PLS data splits into an environment word and the driver
 * bytes.
 */
#include "xlsAdapter/records/PrintRecords.h"

#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <stdexcept>

namespace foliant {

TPageHeaderFooterRecord::TPageHeaderFooterRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  // Empty data stands for the empty text. Otherwise the string's size is computed and discarded,
  // so any failure of that call happens at construction.
  if (!Data().empty()) {
    RequireDataSize(3);
    (void)GetExcelStringSize(true, Data(), 0);
  }
}

std::u16string TPageHeaderFooterRecord::Text() const {
  if (Data().empty()) {
    return {};
  }
  std::size_t size = 0;
  std::u16string text;
  ReadExcelString(true, Data(), 0, size, text);
  return text;
}

void TPageHeaderFooterRecord::SetText(std::u16string_view text) { SetData(TExcelString(2, text).Image(true)); }

TMarginRecord::TMarginRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(8);
}

std::unique_ptr<TMarginRecord> TMarginRecord::Create(std::uint16_t id, double inches) {
  auto record = std::make_unique<TMarginRecord>(id, TRecordData(8, 0));
  record->SetMargin(inches);
  return record;
}

void TMarginRecord::SetMargin(double inches) {
  if (Data().size() != 8) {
    throw std::logic_error("Error in Margin Record");
  }
  SetDouble(0, inches);
}

void TWsBoolRecord::SetFlag(std::uint16_t bit, bool on) {
  // For example, a value of 0x0140 with kFitToPage turned off becomes 0x0040.
  SetValue(static_cast<std::uint16_t>(on ? (Value() | bit) : (Value() & ~bit)));
}

TSetupRecord::TSetupRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(34);
}

void TSetupRecord::SetPrinterField(std::size_t offset, std::uint16_t value) {
  SetWord(offset, value);
  // Clearing the bit makes the getters return the field just written instead of their defaults.
  SetWord(10, static_cast<std::uint16_t>(GetWord(10) & ~kNoPrinterSettings));
}

std::unique_ptr<TPlsRecord> TPlsRecord::Create(const TPrinterDriverSettings& settings) {
  TRecordData data;
  AppendWord(data, settings.OperatingEnvironment);
  data.insert(data.end(), settings.Data.begin(), settings.Data.end());
  return std::make_unique<TPlsRecord>(kPlsRecordId, std::move(data));
}

TPrinterDriverSettings TPlsRecord::Settings() const {
  // The first two bytes are the environment word that Value() returns; the rest is copied as the
  // driver data.
  return TPrinterDriverSettings{Value(), std::vector<std::uint8_t>(Data().begin() + 2, Data().end())};
}

} // namespace foliant
