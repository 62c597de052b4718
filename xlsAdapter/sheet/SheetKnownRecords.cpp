/*
 * Keeps the direct references of TSheetKnownRecords in step with the records in the sheet's lists.
 * Assign points the field chosen by the record's id at the record. Forget clears every field that
 * points at a given record, so the record can leave its list without leaving a dangling reference
 * behind.
 */
#include "xlsAdapter/sheet/SheetKnownRecords.h"

#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/records/WindowRecords.h"

namespace foliant {

void TSheetKnownRecords::Assign(TBaseRecord& record) {
  switch (record.Id()) {
    case kWindow2RecordId: Window2 = &RecordAs<TWindow2Record>(record); break;
    case kSclRecordId: Scl = &RecordAs<TSCLRecord>(record); break;
    case kFooterRecordId: Footer = &RecordAs<TPageFooterRecord>(record); break;
    case kHeaderRecordId: Header = &RecordAs<TPageHeaderRecord>(record); break;
    case kPrintGridLinesRecordId: PrintGridLines = &RecordAs<TPrintGridLinesRecord>(record); break;
    case kLeftMarginRecordId:
    case kRightMarginRecordId:
    case kTopMarginRecordId:
    // The four margin ids are consecutive, so subtracting the LEFTMARGIN id gives the slot. For
    // example, TOPMARGIN 0x0028 minus 0x0026 gives 2, which is TMarginSide::Top.
    case kBottomMarginRecordId: Margins[record.Id() - kLeftMarginRecordId] = &RecordAs<TMarginRecord>(record); break;
    case kSetupRecordId: Setup = &RecordAs<TSetupRecord>(record); break;
    case kPlsRecordId: Pls = &RecordAs<TPlsRecord>(record); break;
    case kWsBoolRecordId: WsBool = &RecordAs<TWsBoolRecord>(record); break;
    case kHCenterRecordId: HCenter = &RecordAs<TPrintCenteredRecord>(record); break;
    case kVCenterRecordId: VCenter = &RecordAs<TPrintCenteredRecord>(record); break;
    case kPaneRecordId: Pane = &RecordAs<TPaneRecord>(record); break;
    case kGutsRecordId: Guts = &RecordAs<TGutsRecord>(record); break;
    case kRefModeRecordId: RefMode = &RecordAs<TRefModeRecord>(record); break;
    case kAutoFilterInfoRecordId: AutoFilterInfo = &RecordAs<TAutoFilterInfoRecord>(record); break;
    default: break;
  }
}

void TSheetKnownRecords::Forget(const TBaseRecord* record) {
  if (record == nullptr) {
    return;
  }
  // Each field has its own pointer type, so the generic lambda compares through the base pointer.
  // It clears a field only when it holds this exact record.
  const auto forget = [record](auto*& reference) {
    if (static_cast<const TBaseRecord*>(reference) == record) {
      reference = nullptr;
    }
  };
  // Every field is checked, even after a match, so a record referred to from more than one field
  // is cleared from all of them.
  forget(Window2);
  forget(Header);
  forget(Footer);
  forget(PrintGridLines);
  for (TMarginRecord*& margin : Margins) {
    forget(margin);
  }
  forget(Setup);
  forget(Pls);
  forget(WsBool);
  forget(HCenter);
  forget(VCenter);
  forget(Scl);
  forget(Guts);
  forget(Pane);
  forget(AutoFilterInfo);
  forget(RefMode);
}

} // namespace foliant
