#pragma once
// The well-known view and page-setup records of a sheet, reached directly instead of by
// searching the sheet's record lists. The references never own: every record lives in one
// of the sheet's lists, and the sheet keeps these pointers in step when records enter or
// leave its lists.

#include <cstdint>

namespace foliant {

class TAutoFilterInfoRecord;
class TBaseRecord;
class TGutsRecord;
class TMarginRecord;
class TPageFooterRecord;
class TPageHeaderRecord;
class TPaneRecord;
class TPlsRecord;
class TPrintCenteredRecord;
class TPrintGridLinesRecord;
class TRefModeRecord;
class TSCLRecord;
class TSetupRecord;
class TWindow2Record;
class TWsBoolRecord;

// The four margin records, in the order of their ids (LEFTMARGIN 0x0026 to BOTTOMMARGIN
// 0x0029).
enum class TMarginSide : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct TSheetKnownRecords {
  TWindow2Record* Window2 = nullptr;
  TPageHeaderRecord* Header = nullptr;
  TPageFooterRecord* Footer = nullptr;
  TPrintGridLinesRecord* PrintGridLines = nullptr;
  TMarginRecord* Margins[4] = {};
  TSetupRecord* Setup = nullptr;
  TPlsRecord* Pls = nullptr;
  TWsBoolRecord* WsBool = nullptr;
  TPrintCenteredRecord* HCenter = nullptr;
  TPrintCenteredRecord* VCenter = nullptr;
  TSCLRecord* Scl = nullptr;
  TGutsRecord* Guts = nullptr;
  TPaneRecord* Pane = nullptr;
  TAutoFilterInfoRecord* AutoFilterInfo = nullptr;
  TRefModeRecord* RefMode = nullptr;

  [[nodiscard]] TMarginRecord*& Margin(TMarginSide side) { return Margins[static_cast<int>(side)]; }
  [[nodiscard]] TMarginRecord* Margin(TMarginSide side) const { return Margins[static_cast<int>(side)]; }

  // By the record's id the record becomes the reference of its kind, replacing an earlier
  // one; other ids change nothing. A record of another class than the record factory makes
  // for its id raises std::bad_cast.
  void Assign(TBaseRecord& record);
  // Forgets Record wherever it is referred to (before it leaves its list).
  void Forget(const TBaseRecord* record);
  void Clear() { *this = TSheetKnownRecords{}; }
};

} // namespace foliant
