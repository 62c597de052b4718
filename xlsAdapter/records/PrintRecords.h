#pragma once
// Page-setup and printing records: header and footer texts, grid lines, margins, centring,
// sheet options, SETUP and the printer driver data (PLS).

#include "xlsAdapter/records/RecordWithClone.h"

#include <string>
#include <vector>

namespace foliant {

inline constexpr std::uint16_t kHeaderRecordId = 0x0014;
inline constexpr std::uint16_t kFooterRecordId = 0x0015;
inline constexpr std::uint16_t kPrintGridLinesRecordId = 0x002B;
inline constexpr std::uint16_t kLeftMarginRecordId = 0x0026;
inline constexpr std::uint16_t kRightMarginRecordId = 0x0027;
inline constexpr std::uint16_t kTopMarginRecordId = 0x0028;
inline constexpr std::uint16_t kBottomMarginRecordId = 0x0029;
inline constexpr std::uint16_t kHCenterRecordId = 0x0083;
inline constexpr std::uint16_t kVCenterRecordId = 0x0084;
inline constexpr std::uint16_t kWsBoolRecordId = 0x0081;
inline constexpr std::uint16_t kSetupRecordId = 0x00A1;
inline constexpr std::uint16_t kPlsRecordId = 0x004D;

// HEADER and FOOTER: the text with a 2-byte count as the whole data; no data is the empty
// text.
class TPageHeaderFooterRecord : public TBaseRecord {
public:
  TPageHeaderFooterRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::u16string Text() const;
  // Replaces the data with the encoded text; the owner corrects its list's size.
  void SetText(std::u16string_view text);
};

class TPageHeaderRecord final : public TRecordWithClone<TPageHeaderRecord, TPageHeaderFooterRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TPageFooterRecord final : public TRecordWithClone<TPageFooterRecord, TPageHeaderFooterRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TPrintGridLinesRecord final : public TRecordWithClone<TPrintGridLinesRecord, TFlagRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

// HCENTER and VCENTER.
class TPrintCenteredRecord final : public TRecordWithClone<TPrintCenteredRecord, TFlagRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN, BOTTOMMARGIN: the margin in inches.
class TMarginRecord final : public TRecordWithClone<TMarginRecord> {
public:
  TMarginRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TMarginRecord> Create(std::uint16_t id, double inches);
  [[nodiscard]] double Margin() const { return GetDouble(0); }
  // A record without exactly 8 data bytes is a program error ("Error in Margin Record").
  void SetMargin(double inches);
};

// WSBOOL: sheet option bits.
class TWsBoolRecord final : public TRecordWithClone<TWsBoolRecord, TWordValueRecord> {
public:
  static constexpr std::uint16_t kAutomaticOutlineStyles = 0x0020;
  static constexpr std::uint16_t kSummaryRowsBelow = 0x0040;
  static constexpr std::uint16_t kSummaryColumnsRight = 0x0080;
  static constexpr std::uint16_t kFitToPage = 0x0100;

  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] bool Flag(std::uint16_t bit) const { return (Value() & bit) != 0; }
  void SetFlag(std::uint16_t bit, bool on);
};

// SETUP (34 bytes). While the no-printer-settings bit is set, paper, scale, resolutions
// and copies read as their defaults; setting any of them clears the bit.
class TSetupRecord final : public TRecordWithClone<TSetupRecord> {
public:
  static constexpr std::uint16_t kNoPrinterSettings = 0x0004;

  TSetupRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t PaperSize() const { return Valid() ? GetWord(0) : 0; }
  [[nodiscard]] std::uint16_t Scale() const { return Valid() ? GetWord(2) : 100; }
  [[nodiscard]] std::uint16_t HorizontalResolution() const { return Valid() ? GetWord(12) : 100; }
  [[nodiscard]] std::uint16_t VerticalResolution() const { return Valid() ? GetWord(14) : 100; }
  [[nodiscard]] std::uint16_t Copies() const { return Valid() ? GetWord(32) : 1; }
  [[nodiscard]] std::uint16_t PagesWide() const { return GetWord(6); }
  [[nodiscard]] std::uint16_t PagesHigh() const { return GetWord(8); }
  [[nodiscard]] double HeaderMargin() const { return GetDouble(16); }
  [[nodiscard]] double FooterMargin() const { return GetDouble(24); }
  [[nodiscard]] std::uint16_t Options() const { return GetWord(10); }

  void SetPaperSize(std::uint16_t value) { SetPrinterField(0, value); }
  void SetScale(std::uint16_t value) { SetPrinterField(2, value); }
  void SetHorizontalResolution(std::uint16_t value) { SetPrinterField(12, value); }
  void SetVerticalResolution(std::uint16_t value) { SetPrinterField(14, value); }
  void SetCopies(std::uint16_t value) { SetPrinterField(32, value); }
  void SetPagesWide(std::uint16_t value) { SetWord(6, value); }
  void SetPagesHigh(std::uint16_t value) { SetWord(8, value); }
  void SetHeaderMargin(double inches) { SetDouble(16, inches); }
  void SetFooterMargin(double inches) { SetDouble(24, inches); }
  // Only the low byte is kept.
  void SetOptions(std::uint16_t value) { SetWord(10, value & 0x00FF); }

private:
  [[nodiscard]] bool Valid() const { return (GetWord(10) & kNoPrinterSettings) == 0; }
  void SetPrinterField(std::size_t offset, std::uint16_t value);
};

// The printer driver data a PLS record carries.
struct TPrinterDriverSettings {
  std::uint16_t OperatingEnvironment = 0;
  std::vector<std::uint8_t> Data;
};

// PLS: operating environment (2), then the driver data.
class TPlsRecord final : public TRecordWithClone<TPlsRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] static std::unique_ptr<TPlsRecord> Create(const TPrinterDriverSettings& settings);
  [[nodiscard]] TPrinterDriverSettings Settings() const;
};

} // namespace foliant
