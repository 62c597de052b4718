/*
 * Implements the records that carry cell texts: SST only checks its fixed header, LABEL and
 * RSTRING read the string held in their own data, and LABELSST keeps a table pointer and an entry
 * id instead of text. Each LABELSST copy, attach or new value adds a reference to its entry and
 * each destruction or replaced entry drops one, so the table's counts follow the live cells. A
 * LABELSST made in an arena goes back to that arena through the destroying delete; any other goes
 * back to the heap.
 */
#include "xlsAdapter/strings/StringRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <stdexcept>

namespace foliant {

// The two 4-byte counts must be present, so at least 8 bytes.
TSSTRecord::TSSTRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) { RequireDataSize(8); }

std::unique_ptr<TBaseRecord> TSSTRecord::Clone() const { return std::make_unique<TSSTRecord>(*this); }

static_assert(alignof(TLabelSSTRecord) <= TCellArena::kAlignment);

void TLabelSSTRecord::operator delete(void* block, TCellArena& /*arena*/) noexcept {
  TCellArena::Free(block, sizeof(TLabelSSTRecord));
}

// The flag is read before the destructor runs because the object may not be read afterwards; the
// destroying form lets one delete expression free either an arena block or a heap block.
void TLabelSSTRecord::operator delete(TLabelSSTRecord* record, std::destroying_delete_t) noexcept {
  const bool inArena = record->m_inArena;
  record->~TLabelSSTRecord();
  if (inArena)
    TCellArena::Free(record, sizeof(TLabelSSTRecord));
  else
    ::operator delete(record);
}

TLabelSSTRecord::TLabelSSTRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  // 10 bytes: row (2), column (2), XF (2), string index (4).
  RequireDataSize(10);
}

TLabelSSTRecord::TLabelSSTRecord(const TLabelSSTRecord& other)
    : TCellRecord(other), m_sst(other.m_sst), m_entry(other.m_entry) {
  // The copy shares the table and the entry, so it takes a reference of its own, which its
  // destructor releases.
  if (m_sst != nullptr && m_entry != TSST::kNoEntry) {
    m_sst->AddRef(m_entry);
  }
}

TLabelSSTRecord::~TLabelSSTRecord() {
  if (m_sst != nullptr && m_entry != TSST::kNoEntry) {
    m_sst->ReleaseRef(m_entry);
  }
}

std::unique_ptr<TLabelSSTRecord> TLabelSSTRecord::CreateFromData(std::uint16_t row, std::uint16_t column,
                                                                 std::uint16_t xf, TSST& sst, TCellArena* arena) {
  std::unique_ptr<TLabelSSTRecord> record;
  if (arena != nullptr) {
    // The data starts zeroed, so the stored index is 0 until SaveToStream writes the saved index;
    // if the constructor throws, the arena form of operator delete frees the block.
    record.reset(new (*arena) TLabelSSTRecord(kLabelSstRecordId, TRecordData(10, 0)));
    record->m_inArena = true;
  } else {
    record = std::make_unique<TLabelSSTRecord>(kLabelSstRecordId, TRecordData(10, 0));
  }
  record->SetRow(row);
  record->SetColumn(column);
  record->SetXF(xf);
  record->m_sst = &sst;
  return record;
}

void TLabelSSTRecord::AttachToSST(TSST& sst) {
  // The stored index is a position in file order, and EntryAt maps it through the list, which
  // holds file order only between LoadFromRecord and the next Sort or save.
  const std::uint32_t index = GetCardinal(6);
  if (index >= sst.Count()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  const TSST::TEntryId entry = sst.EntryAt(index);
  // The new reference is added before the old one is released, so attaching again to the same
  // entry never takes its count through zero.
  sst.AddRef(entry);
  if (m_sst != nullptr && m_entry != TSST::kNoEntry) {
    m_sst->ReleaseRef(m_entry);
  }
  m_sst = &sst;
  m_entry = entry;
}

std::unique_ptr<TBaseRecord> TLabelSSTRecord::Clone() const { return std::make_unique<TLabelSSTRecord>(*this); }

void TLabelSSTRecord::SaveToStream(TXlsByteSink& stream) {
  if (m_sst != nullptr && m_entry != TSST::kNoEntry) {
    SetCardinal(6, m_sst->SavedIndex(m_entry));
  }
  TCellRecord::SaveToStream(stream);
}

TXlsValue TLabelSSTRecord::GetValue() const {
  if (m_sst == nullptr || m_entry == TSST::kNoEntry) {
    return {};
  }
  return TXlsValue::Text(m_sst->Text(m_entry));
}

TRichString TLabelSSTRecord::GetRichValue() const {
  if (m_sst == nullptr || m_entry == TSST::kNoEntry) {
    return {};
  }
  return TRichString{m_sst->Text(m_entry), m_sst->Runs(m_entry)};
}

// AddString has already raised the new entry's count, so only the old entry is released here;
// giving the cell its current text therefore leaves that entry's count unchanged (+1, then -1).
void TLabelSSTRecord::TakeEntry(TSST::TEntryId entry) {
  const TSST::TEntryId old = m_entry;
  m_entry = entry;
  if (old != TSST::kNoEntry) {
    m_sst->ReleaseRef(old);
  }
}

void TLabelSSTRecord::SetValue(const TXlsValue& value) {
  if (m_sst == nullptr) {
    throw std::logic_error("a LABELSST cell without its string table");
  }
  if (value.Kind() == TXlsValueKind::Text) {
    SetText(value.AsText());
  } else {
    // Values that are not text are turned into text and stored as an ordinary SST entry.
    SetText(VariantToText(value));
  }
}

void TLabelSSTRecord::SetText(std::string_view text) {
  if (m_sst == nullptr) {
    throw std::logic_error("a LABELSST cell without its string table");
  }
  TakeEntry(m_sst->AddString(text));
}

void TLabelSSTRecord::SetRichValue(const TRichString& value) {
  if (m_sst == nullptr) {
    throw std::logic_error("a LABELSST cell without its string table");
  }
  TakeEntry(m_sst->AddString(value.Value, value.Runs));
}

TLabelRecord::TLabelRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  RequireDataSize(9);
  (void)GetExcelStringSize(true, Data(), 6);  // raises when the string runs past the data
}

std::unique_ptr<TBaseRecord> TLabelRecord::Clone() const { return std::make_unique<TLabelRecord>(*this); }

TXlsValue TLabelRecord::GetValue() const {
  std::size_t size = 0;
  std::u16string text;
  // The string at offset 6 has a 2-byte character count; its byte size is not needed here.
  ReadExcelString(true, Data(), 6, size, text);
  return TXlsValue::Text(Utf16ToUtf8(text));
}

TRStringRecord::TRStringRecord(std::uint16_t id, TRecordData data) : TLabelRecord(id, std::move(data)) {
  // The string ends at end, followed by a 2-byte run count and 4 bytes per run; for example, end
  // 20 with 3 runs needs 20 + 2 + 12 = 34 bytes. The first test keeps the read of the count inside
  // the data.
  const std::size_t end = 6 + GetExcelStringSize(true, Data(), 6);
  if (end + 2 > Data().size() || end + 2 + 4 * std::size_t{GetWord(end)} > Data().size()) {
    RaiseInvalidRecord(Id());
  }
}

std::unique_ptr<TBaseRecord> TRStringRecord::Clone() const { return std::make_unique<TRStringRecord>(*this); }

TRichString TRStringRecord::GetRichValue() const {
  TRichString result{GetValue().AsText(), {}};
  const std::size_t end = 6 + GetExcelStringSize(true, Data(), 6);
  const std::uint16_t count = GetWord(end);
  for (std::size_t i = 0; i < count; ++i) {
    // Run i is two 16-bit words at end + 2 + 4i and end + 4 + 4i, taken in file order.
    result.Runs.push_back(TRichRun{GetWord(end + 2 + 4 * i), GetWord(end + 4 + 4 * i)});
  }
  return result;
}

} // namespace foliant
