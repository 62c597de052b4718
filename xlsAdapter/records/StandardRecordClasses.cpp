// The record classes of the engine by id. Ids not listed here are kept as plain records
// and written back unchanged; the drawing and chart engines register their classes on top
// (a later registration for an id replaces this one).

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/cells/SheetStoreRecords.h"
#include "xlsAdapter/drawing/DrawingRecordClasses.h"
#include "xlsAdapter/formats/FormatRecords.h"
#include "xlsAdapter/formats/PaletteRecord.h"
#include "xlsAdapter/globals/References.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/DrawingCompanionRecords.h"
#include "xlsAdapter/records/FormulaRecords.h"
#include "xlsAdapter/records/HLinkRecords.h"
#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/records/RecordFactory.h"
#include "xlsAdapter/records/SectionRecords.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/records/SpecialRecords.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/records/WorkbookOptionRecords.h"
#include "xlsAdapter/strings/StringRecords.h"

namespace foliant {
namespace {

// The FILEPASS id; its creator below raises instead of building a record.
constexpr std::uint16_t kFilePassRecordId = 0x002F;

// Index and cache records: dropped on load, rebuilt (EXTSST) or never written.
constexpr std::uint16_t kIgnoredIds[] = {0x0059, 0x005A, 0x00D7, 0x00ED, 0x00FF, 0x013D, 0x01C1, 0x020B, 0x1060};

void RegisterFramingRecords(TRecordFactory& f) {
  // Registered so that a CONTINUE met on its own still becomes a TContinueRecord; CONTINUE records
  // right after another record never reach the factory, since AttachContinueChain reads them
  // itself.
  f.Register<TContinueRecord>(kContinueRecordId);
  // A STRING that CreateRecordFromStream leaves in the stream after its formula is built here; it
  // writes nothing, because the formula writes a fresh one.
  f.Register<TStringRecord>(kStringRecordId);
  // Each index or cache id gets TIgnoreRecord, so those records are dropped on load.
  for (const std::uint16_t id : kIgnoredIds) {
    f.Register<TIgnoreRecord>(id);
  }
  // Encrypted workbooks are refused.
  f.Register(kFilePassRecordId, [](std::uint16_t, TRecordData) -> std::unique_ptr<TBaseRecord> {
    // Creation raises, so loading stops at the FILEPASS record and no record object is made.
    RaiseXls(TXlsMessage::FileIsPasswordProtected);
  });
  // TBOFRecord rejects any version other than BIFF8, so a workbook from another BIFF version fails
  // at its first record.
  f.Register<TBOFRecord>(kBofRecordId);
  f.Register<TEOFRecord>(kEofRecordId);
  f.Register<TTemplateRecord>(kTemplateRecordId);
}

void RegisterCellRecords(TRecordFactory& f) {
  // Cell value records, including RK and MULRK, whose numbers use the RK form.
  f.Register<TBlankRecord>(kBlankRecordId);
  f.Register<TNumberRecord>(kNumberRecordId);
  f.Register<TBoolErrRecord>(kBoolErrRecordId);
  f.Register<TRKRecord>(kRKRecordId);
  f.Register<TMulBlankRecord>(kMulBlankRecordId);
  f.Register<TMulRKRecord>(kMulRKRecordId);
  f.Register<TSSTRecord>(kSstRecordId);
  f.Register<TLabelSSTRecord>(kLabelSstRecordId);
  f.Register<TLabelRecord>(kLabelRecordId);
  f.Register<TRStringRecord>(kRStringRecordId);
}

void RegisterFormatRecords(TRecordFactory& f) {
  // Formatting records: fonts, number formats, XF entries, styles and the palette.
  f.Register<TFontRecord>(kFontRecordId);
  f.Register<TFormatRecord>(kFormatRecordId);
  f.Register<TXFRecord>(kXfRecordId);
  f.Register<TStyleRecord>(kStyleRecordId);
  f.Register<TPaletteRecord>(kPaletteRecordId);
}

void RegisterOptionRecords(TRecordFactory& f) {
  // Sheet list, object, window, view and page-setup records, plus the workbook options.
  f.Register<TBoundSheetRecord>(kBoundSheetRecordId);
  f.Register<TCodeNameRecord>(kCodeNameRecordId);
  f.Register<TObProjRecord>(kObProjRecordId);
  f.Register<TObjRecord>(kObjRecordId);
  f.Register<TTXORecord>(kTxoRecordId);
  f.Register<TWindow1Record>(kWindow1RecordId);
  f.Register<TWindow2Record>(kWindow2RecordId);
  f.Register<TSCLRecord>(kSclRecordId);
  f.Register<TPaneRecord>(kPaneRecordId);
  f.Register<TGutsRecord>(kGutsRecordId);
  f.Register<TDefColWidthRecord>(kDefColWidthRecordId);
  f.Register<TStandardWidthRecord>(kStandardWidthRecordId);
  f.Register<TDefRowHeightRecord>(kDefRowHeightRecordId);
  f.Register<TRefModeRecord>(kRefModeRecordId);
  f.Register<TAutoFilterInfoRecord>(kAutoFilterInfoRecordId);
  f.Register<TPageHeaderRecord>(kHeaderRecordId);
  f.Register<TPageFooterRecord>(kFooterRecordId);
  f.Register<TPrintGridLinesRecord>(kPrintGridLinesRecordId);
  // All four margin ids share one class, which takes its id from the id passed in.
  for (const std::uint16_t id : {kLeftMarginRecordId, kRightMarginRecordId, kTopMarginRecordId, kBottomMarginRecordId}) {
    f.Register<TMarginRecord>(id);
  }
  // HCENTER and VCENTER also share one class, each keeping its own id.
  f.Register<TPrintCenteredRecord>(kHCenterRecordId);
  f.Register<TPrintCenteredRecord>(kVCenterRecordId);
  f.Register<TWsBoolRecord>(kWsBoolRecordId);
  f.Register<TSetupRecord>(kSetupRecordId);
  f.Register<TPlsRecord>(kPlsRecordId);
  f.Register<T1904Record>(k1904RecordId);
  f.Register<TPrecisionRecord>(kPrecisionRecordId);
  f.Register<TBookBoolRecord>(kBookBoolRecordId);
}

// The formula family: cell formulas with their ARRAY, TABLE and SHRFMLA records, names, links.
void RegisterFormulaRecords(TRecordFactory& f) {
  f.Register<TFormulaRecord>(kFormulaRecordId);
  // ARRAY and TABLE get their own classes here, and CreateRecordFromStream also hands them to the
  // record before them through AttachFollower.
  f.Register<TArrayRecord>(kArrayRecordId);
  f.Register<TTableRecord>(kTableRecordId);
  f.Register<TShrFmlaRecord>(kShrFmlaRecordId);
  f.Register<TNameRecord>(kNameRecordId);
  f.Register<THLinkRecord>(kHLinkRecordId);
  // SCREENTIP is a follower as well, attached to the record it follows when that record's rule
  // allows it.
  f.Register<TScreenTipRecord>(kScreenTipRecordId);
}

// SUPBOOK, EXTERNNAME and EXTERNSHEET: the workbook's external references.
void RegisterReferenceRecords(TRecordFactory& f) {
  f.Register<TSupBookRecord>(kSupBookRecordId);
  f.Register<TExternNameRecord>(kExternNameRecordId);
  // Both EXTERNNAME ids map to the same class.
  f.Register<TExternNameRecord>(kExternNameRecordIdAlt);
  f.Register<TExternSheetRecord>(kExternSheetRecordId);
}

} // namespace

// Order matters: a later registration replaces an earlier one for the same id. The sheet store and
// drawing groups come last, so they can override any id registered above.
void RegisterStandardRecordClasses(TRecordFactory& factory) {
  RegisterFramingRecords(factory);
  RegisterCellRecords(factory);
  RegisterFormatRecords(factory);
  RegisterOptionRecords(factory);
  RegisterFormulaRecords(factory);
  RegisterReferenceRecords(factory);
  RegisterSheetStoreRecords(factory);
  RegisterDrawingRecordClasses(factory);
}

} // namespace foliant
