/*
 * Implements the part of the sheet base that does not depend on the sheet kind: clearing, sizing,
 * CODENAME handling and the HEADER and FOOTER texts. Well-known records are found through m_known,
 * which AssignFromList fills from a list. The CODENAME is owned apart from every list, so its size
 * is added here by hand. Texts come in as UTF-8 and are cut to fit their record before any record
 * is made or changed.
 */
#include "xlsAdapter/sheet/Sheet.h"

#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/records/SheetListRecords.h"

namespace foliant {
namespace {

// HEADER, FOOTER and CODENAME hold at most 255 characters (MS-XLS); a longer text would
// not fit its record.
constexpr std::size_t kMaxRecordTextUnits = 255;

// Converts to UTF-16 first, then cuts the text to the length ClampUtf16Length allows under the
// 255-unit limit.
std::u16string RecordText(std::string_view utf8) {
  std::u16string text = Utf8ToUtf16(utf8);
  text.resize(ClampUtf16Length(text, kMaxRecordTextUnits));
  return text;
}

} // namespace

TSheet::TSheet(TWorkbookGlobals& globals) : m_globals(globals) {}

TSheet::~TSheet() = default;

// The dimensions read with the sheet are dropped as well, so a later load starts with an empty
// copy.
void TSheet::Clear() {
  TBaseSection::Clear();
  m_known.Clear();
  m_dimensionsAsRead.clear();
}

// Fix is ignored at this level. The CODENAME sits in no list, so the base size would leave it out
// without this addition.
std::int64_t TSheet::TotalSizeEx(bool) {
  const TCodeNameRecord* codeName = CodeNameRecord();
  return TBaseSection::TotalSize() + (codeName != nullptr ? codeName->TotalSize() : 0);
}

// The qualified call skips the derived override, so only the frame and CODENAME are counted here
// whatever the range.
std::int64_t TSheet::TotalRangeSize(const TXlsCellRange&) { return TSheet::TotalSizeEx(false); }

void TSheet::SetCodeNameRecord(std::unique_ptr<TCodeNameRecord> record) { m_codeName = std::move(record); }

// Empty slots are skipped. Because Assign replaces, a later record with the same id wins over an
// earlier one.
void TSheet::AssignFromList(const TBaseRecordList& list) {
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (TBaseRecord* record = list.Items(i)) {
      AssignSheetRecord(*record);
    }
  }
}

void TSheet::CloneFrameInto(TSheet& copy) const {
  copy.m_bof = SafeCloneRecord(m_bof.get());
  copy.m_eof = SafeCloneRecord(m_eof.get());
}

std::string TSheet::GetCodeName() const {
  const TCodeNameRecord* codeName = CodeNameRecord();
  // A sheet without a CODENAME gives an empty string.
  return codeName != nullptr ? Utf16ToUtf8(codeName->GetName()) : std::string();
}

void TSheet::SetCodeName(std::string_view text) { SetCodeNameRecord(TCodeNameRecord::Create(RecordText(text))); }

// ---- header and footer ----

void TSheet::SetPageHeaderFooter(TPageHeaderFooterRecord* record, std::u16string_view text) {
  // A sheet without this record keeps no text, so the setter does nothing.
  if (record == nullptr) {
    return;
  }
  TBaseRecordList& list = ListHolding(*record);
  // The list caches its total size, so the change in the record's size is passed on. For example,
  // 20 bytes before and 26 after adds 6.
  const std::int64_t before = record->TotalSize();
  record->SetText(text);
  list.AdjustTotalSize(record->TotalSize() - before);
}

std::string TSheet::GetPageHeader() const {
  return m_known.Header != nullptr ? Utf16ToUtf8(m_known.Header->Text()) : std::string();
}

void TSheet::SetPageHeader(std::string_view text) { SetPageHeaderFooter(m_known.Header, RecordText(text)); }

std::string TSheet::GetPageFooter() const {
  return m_known.Footer != nullptr ? Utf16ToUtf8(m_known.Footer->Text()) : std::string();
}

void TSheet::SetPageFooter(std::string_view text) { SetPageHeaderFooter(m_known.Footer, RecordText(text)); }

std::unique_ptr<TSheet> SafeCloneSheet(const TSheet* sheet) { return sheet != nullptr ? sheet->Clone() : nullptr; }

} // namespace foliant
