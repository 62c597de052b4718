/*
 * Owns its records and keeps m_totalSize equal to the sum of their sizes. Every method that adds,
 * removes or swaps a record passes it through Notify, which adds or subtracts its TotalSize. Empty
 * entries count nothing. CopyFrom appends its clones through AddRecord, so they are counted as
 * well.
 */
#include "xlsAdapter/records/BaseRecordList.h"

namespace foliant {

void TBaseRecordList::Notify(const TBaseRecord* record, bool added) {
  if (record != nullptr) {
    // A record of size 14 added and later removed brings the total back to where it was.
    m_totalSize += added ? record->TotalSize() : -record->TotalSize();
  }
}

void TBaseRecordList::AddRecord(std::unique_ptr<TBaseRecord> record) {
  Notify(record.get(), true);
  m_items.push_back(std::move(record));
}

void TBaseRecordList::Insert(std::size_t index, std::unique_ptr<TBaseRecord> record) {
  Notify(record.get(), true);
  // Notify runs before the insert. An index past the end appends, so index 10 in a list of 3 puts
  // the record at position 3.
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), std::move(record));
}

void TBaseRecordList::Delete(std::size_t index) { (void)Extract(index); }

std::unique_ptr<TBaseRecord> TBaseRecordList::Extract(std::size_t index) {
  // at throws std::out_of_range on a bad index before the total is touched.
  std::unique_ptr<TBaseRecord> record = std::move(m_items.at(index));
  Notify(record.get(), false);
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  return record;
}

void TBaseRecordList::Replace(std::size_t index, std::unique_ptr<TBaseRecord> record) {
  // at checks the index before either Notify, so a bad index leaves the total as it was. The
  // assignment below frees the old record.
  Notify(m_items.at(index).get(), false);
  Notify(record.get(), true);
  m_items[index] = std::move(record);
}

void TBaseRecordList::Clear() {
  for (auto& item : m_items) {
    // The sizes are subtracted before clear, while the records still exist.
    Notify(item.get(), false);
  }
  m_items.clear();
}

void TBaseRecordList::CopyFrom(const TBaseRecordList* other) {
  if (other == nullptr) {
    return;
  }
  for (const auto& item : other->m_items) {
    AddRecord(SafeCloneRecord(item.get()));
  }
}

std::int64_t TBaseRecordList::IndexOf(const TBaseRecord* record) const {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // This compares pointers, not contents, and returns the first match.
    if (m_items[i].get() == record) {
      return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

void TBaseRecordList::SaveToStream(TXlsByteSink& stream) {
  for (auto& item : m_items) {
    if (item) {
      item->SaveToStream(stream);
    }
  }
}

} // namespace foliant
