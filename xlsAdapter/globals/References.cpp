/*
 * Loads, queries, edits and writes the workbook's external references. SUPBOOK records are kept in
 * file order, with m_localSupBook marking the one for this workbook, and each EXTERNNAME attaches
 * to the latest SUPBOOK. EXTERNSHEET entries form one table that formulas index into. Lookups
 * check indexes and raise the index message. FindOrAddExternSheet grows the table on demand,
 * creating a local SUPBOOK when needed. SaveToStream writes the table in fixed-size chunks, and
 * TotalSize measures them with the same arithmetic.
 */
#include "xlsAdapter/globals/References.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/RecordReaders.h"

#include <algorithm>

namespace foliant {
namespace {

// The 16-bit count word that SaveToStream writes cannot hold more entries than this.
constexpr std::size_t kMaxExternRefs = 65535;

// The record as class T: taken over when it is one, otherwise rebuilt from its bytes.
template <typename T>
std::unique_ptr<T> RecordOfClass(std::unique_ptr<TBaseRecord> record) {
  // A record already of class T keeps its object: ownership moves out of Record without copying.
  if (auto* typed = dynamic_cast<T*>(record.get())) {
    record.release();
    return std::unique_ptr<T>(typed);
  }
  // Otherwise a T is built from the id and data, and the CONTINUE chain is moved across so data
  // spread over several records stays whole.
  auto typed = std::make_unique<T>(record->Id(), record->Data());
  if (auto chain = record->DetachContinue()) {
    typed->AddContinue(std::move(chain));
  }
  return typed;
}

// ReadRecordData may step Record on to its CONTINUE records, which is why both the pointer and
// Position are passed by reference. The two bytes are read little-endian.
std::uint16_t ReadWord(const TBaseRecord*& record, std::size_t& position) {
  std::uint8_t bytes[2];
  ReadRecordData(record, position, 2, bytes);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A sheet part in single quotes with its quotes doubled: 'O''Brien'!
std::string QuotedSheetPart(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') {
      quoted += '\'';
    }
  }
  return quoted + "'!";
}

// "C:\dir\Book.xls" + "S" gives "C:\dir\[Book.xls]S".
std::string BracketBookName(const std::string& book, const std::string& sheets) {
  // The book part starts after the last backslash or colon; "Book.xls" alone gives "[Book.xls]S".
  const std::size_t cut = book.find_last_of("\\:");
  const std::size_t at = cut == std::string::npos ? 0 : cut + 1;
  return book.substr(0, at) + "[" + book.substr(at) + "]" + sheets;
}

std::string LocalNameText(std::int32_t nameIndex, const TWorkbookGlobals& globals) {
  const std::size_t count = globals.Names().Count();
  if (nameIndex < 0 || static_cast<std::size_t>(nameIndex) >= count) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange, {std::int64_t{nameIndex}, std::string("Name Index"),
                                                    std::int64_t{0}, static_cast<std::int64_t>(count) - 1});
  }
  return Utf16ToUtf8(globals.Names().Items(static_cast<std::size_t>(nameIndex))->GetName());
}

} // namespace

void TReferences::Clear() {
  m_supBooks.clear();
  m_externRefs.clear();
  m_localSupBook = -1;
}

void TReferences::AddSupBook(std::unique_ptr<TBaseRecord> record) {
  auto supBook = RecordOfClass<TSupBookRecord>(std::move(record));
  if (supBook->IsLocal()) {
    // The index is the slot the record is about to take, so a later local SUPBOOK overwrites it.
    m_localSupBook = static_cast<std::int32_t>(m_supBooks.size());
  }
  m_supBooks.push_back(std::move(supBook));
}

void TReferences::AddExternName(std::unique_ptr<TBaseRecord> record) {
  if (m_supBooks.empty()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // An EXTERNNAME belongs to the most recent SUPBOOK, which is why one arriving before any SUPBOOK
  // is refused.
  m_supBooks.back()->AddExternName(RecordOfClass<TExternNameRecord>(std::move(record)));
}

void TReferences::AddExternSheet(std::unique_ptr<TBaseRecord> record) {
  const TBaseRecord* part = record.get();
  std::size_t position = 0;
  const std::uint16_t count = ReadWord(part, position);
  std::vector<TExternRef> entries;
  entries.reserve(count);
  // Every entry is read before any is added, so a count that runs past the data raises with the
  // table unchanged.
  for (std::uint16_t i = 0; i < count; ++i) {
    TExternRef entry;
    entry.SupBook = ReadWord(part, position);
    entry.FirstSheet = ReadWord(part, position);
    entry.LastSheet = ReadWord(part, position);
    entries.push_back(entry);
  }
  for (const TExternRef& entry : entries) {
    AppendExternRef(entry);
  }
}

void TReferences::AppendExternRef(const TExternRef& entry) {
  // The check runs before the push, so the message reports the count the table would reach, for
  // example 65536 out of 65535.
  if (m_externRefs.size() >= kMaxExternRefs) {
    RaiseXls(TXlsMessage::TooManyEntries,
             {static_cast<std::int64_t>(m_externRefs.size() + 1), static_cast<std::int64_t>(kMaxExternRefs)});
  }
  m_externRefs.push_back(entry);
}

std::int32_t TReferences::FindOrAddExternSheet(std::int32_t sheetCount, std::int32_t firstSheet,
                                               std::int32_t lastSheet) {
  if (m_localSupBook < 0) {
    m_localSupBook = static_cast<std::int32_t>(m_supBooks.size());
    // The new local SUPBOOK's sheet count is clamped to 0..65000 before the 16-bit cast.
    m_supBooks.push_back(TSupBookRecord::CreateLocal(static_cast<std::uint16_t>(std::clamp(sheetCount, 0, 65000))));
  }
  const TExternRef wanted{static_cast<std::uint16_t>(m_localSupBook), static_cast<std::uint16_t>(firstSheet),
                          static_cast<std::uint16_t>(lastSheet)};
  // The search is linear and needs the book and both sheets to match, so a range 1..3 never reuses
  // the entry for 1..1.
  for (std::size_t i = 0; i < m_externRefs.size(); ++i) {
    if (m_externRefs[i] == wanted) {
      return static_cast<std::int32_t>(i);
    }
  }
  AppendExternRef(wanted);
  return static_cast<std::int32_t>(m_externRefs.size() - 1);
}

std::int32_t TReferences::GetSheetIndexFor(std::int32_t sheet) {
  if (m_localSupBook < 0) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // A local SUPBOOK exists at this point, so the 0 passed as SheetCount is never used to create
  // one.
  return FindOrAddExternSheet(0, sheet, sheet);
}

const TExternRef& TReferences::CheckedExternRef(std::int32_t externSheet) const {
  if (externSheet < 0 || static_cast<std::size_t>(externSheet) >= m_externRefs.size()) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange,
             {std::int64_t{externSheet}, std::string("Sheet Reference"), std::int64_t{0},
              static_cast<std::int64_t>(m_externRefs.size())});
  }
  return m_externRefs[static_cast<std::size_t>(externSheet)];
}

const TSupBookRecord& TReferences::CheckedSupBook(std::uint16_t index) const {
  if (index >= m_supBooks.size()) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange, {std::int64_t{index}, std::string("idx"), std::int64_t{0},
                                                    static_cast<std::int64_t>(m_supBooks.size()) - 1});
  }
  return *m_supBooks[index];
}

std::int32_t TReferences::GetSheet(std::int32_t externSheet) const {
  const TExternRef& entry = CheckedExternRef(externSheet);
  // An entry for another book, or one spanning several sheets, has no single local sheet.
  if (m_localSupBook < 0 || entry.SupBook != m_localSupBook || entry.FirstSheet != entry.LastSheet) {
    return -1;
  }
  return entry.FirstSheet;
}

std::int32_t TReferences::FindSheet(std::int32_t externSheet) const {
  if (externSheet < 0 || static_cast<std::size_t>(externSheet) >= m_externRefs.size()) {
    return -1;
  }
  return GetSheet(externSheet);
}

std::string TReferences::GetSheetRefText(std::int32_t externSheet, const TWorkbookGlobals& globals) const {
  const TExternRef& entry = CheckedExternRef(externSheet);
  const TSupBookRecord& book = CheckedSupBook(entry.SupBook);
  std::string text = book.GetSheetName(entry.FirstSheet, globals);
  if (entry.LastSheet != entry.FirstSheet) {
    // A range adds ":" and its last sheet's name, giving for example 'Sheet1:Sheet3'!.
    text += ":" + book.GetSheetName(entry.LastSheet, globals);
  }
  if (!book.IsLocal()) {
    const std::string bookName = book.GetBookName();
    // For another book the sheet text goes inside brackets after the book's path; when the sheet
    // text is empty, the book name stands alone.
    text = text.empty() ? bookName : BracketBookName(bookName, text);
  }
  return text.empty() ? text : QuotedSheetPart(text);
}

std::string TReferences::GetExternNameText(std::int32_t externSheet, std::int32_t nameIndex,
                                           const TWorkbookGlobals& globals) const {
  // Both -1 and a local entry name this workbook's own defined names; only other books use their
  // EXTERNNAME lists.
  if (externSheet == -1) {
    return LocalNameText(nameIndex, globals);
  }
  const TSupBookRecord& book = CheckedSupBook(CheckedExternRef(externSheet).SupBook);
  if (book.IsLocal()) {
    return LocalNameText(nameIndex, globals);
  }
  const std::size_t count = book.ExternNameCount();
  if (nameIndex < 0 || static_cast<std::size_t>(nameIndex) >= count) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange, {std::int64_t{nameIndex}, std::string("Name Index"),
                                                    std::int64_t{0}, static_cast<std::int64_t>(count) - 1});
  }
  return Utf16ToUtf8(book.ExternName(static_cast<std::size_t>(nameIndex)).GetName());
}

void TReferences::InsertSheets(std::int32_t firstSheet, std::int32_t count) {
  if (m_localSupBook < 0) {
    return;
  }
  for (TExternRef& entry : m_externRefs) {
    if (entry.SupBook != m_localSupBook) {
      continue;
    }
    for (std::uint16_t* sheet : {&entry.FirstSheet, &entry.LastSheet}) {
      // When deleting with FirstSheet 2 and Count -2, sheets 2 and 3 go, so entries naming them
      // become 65535.
      if (count < 0 && *sheet >= firstSheet && *sheet <= firstSheet - count - 1) {
        *sheet = kDeletedSheet;
      }
      // Sheets at or after FirstSheet and below 65534 go to IncMax with Count and 65000; in the
      // deletion above, sheet 5 is passed with -2.
      if (*sheet < kDeletedSheet - 1 && *sheet >= firstSheet) {
        IncMax(*sheet, count, 65000);
      }
    }
  }
  // The local SUPBOOK's own sheet count is updated after the entries.
  m_supBooks[static_cast<std::size_t>(m_localSupBook)]->InsertSheets(count);
}

void TReferences::SaveToStream(TXlsByteSink& stream) {
  for (const auto& book : m_supBooks) {
    book->SaveToStream(stream);
  }
  // Each record holds up to 1370 entries, and only the first carries the count word, so 1371
  // entries give an EXTERNSHEET of 8222 data bytes and a CONTINUE of 6.
  for (std::size_t first = 0; first < m_externRefs.size(); first += kExternRefsPerRecord) {
    const std::size_t n = std::min(kExternRefsPerRecord, m_externRefs.size() - first);
    TRecordData data;
    if (first == 0) {
      AppendWord(data, static_cast<std::uint16_t>(m_externRefs.size()));
    }
    for (std::size_t i = first; i < first + n; ++i) {
      AppendWord(data, m_externRefs[i].SupBook);
      AppendWord(data, m_externRefs[i].FirstSheet);
      AppendWord(data, m_externRefs[i].LastSheet);
    }
    stream.WriteWord(first == 0 ? kExternSheetRecordId : kContinueRecordId);
    stream.WriteWord(static_cast<std::uint16_t>(data.size()));
    stream.WriteData(data.data(), data.size());
  }
}

std::int64_t TReferences::TotalSize() const {
  std::int64_t total = 0;
  for (const auto& book : m_supBooks) {
    total += book->TotalSize();
  }
  if (!m_externRefs.empty()) {
    const auto entries = static_cast<std::int64_t>(m_externRefs.size());
    const auto records = (entries + static_cast<std::int64_t>(kExternRefsPerRecord) - 1) /
                         static_cast<std::int64_t>(kExternRefsPerRecord);
    // Each entry takes 6 bytes, the count word 2, and each record a 4-byte header, so 1371 entries
    // give 8226 + 2 + 8 = 8236, the same as SaveToStream writes.
    total += 6 * entries + 2 + 4 * records;
  }
  return total;
}

} // namespace foliant
