/*
 * Keeps the workbook's picture-store entries as children numbered by position, plus an index from
 * (data size, UID) to entry that is built lazily and dropped whenever it may be stale. AddEntry
 * appends an entry and keeps a valid index up to date. RemoveEntry drops the entry and renumbers
 * the rest. Construction registers the store in the group cache and destruction unregisters it, so
 * a group holds at most one store.
 */
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"

namespace foliant {

TEscherBStoreRecord::TEscherBStoreRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                         TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  if (groupCache != nullptr) {
    if (groupCache->BStore != nullptr) {
      RaiseXls(TXlsMessage::EscherDuplicatedBStore);
    }
    groupCache->BStore = this;
  }
}

TEscherBStoreRecord::~TEscherBStoreRecord() {
  // The index holds raw pointers to the children, so it is emptied before they are destroyed.
  m_index.clear();
  ClearChildren();
  // Unregisters only if the cache still points at this store.
  if (DwgGroupCache() != nullptr && DwgGroupCache()->BStore == this) {
    DwgGroupCache()->BStore = nullptr;
  }
}

std::unique_ptr<TEscherBStoreRecord> TEscherBStoreRecord::CreateNew(TEscherDwgGroupCache* groupCache,
                                                                    TEscherDwgCache* dwgCache,
                                                                    TEscherContainerRecord* parent) {
  return std::make_unique<TEscherBStoreRecord>(TEscherRecordHeader{0x002F, EscherType::BStoreContainer, 0},
                                               groupCache, dwgCache, parent);
}

void TEscherBStoreRecord::AfterLoad() {
  // Loaded children did not pass through AddEntry, so they are numbered here and the index is
  // rebuilt on the next lookup.
  NumberEntries();
  m_indexValid = false;
}

void TEscherBStoreRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  NumberEntries();
  TEscherContainerRecord::SaveToStream(stream, breaks);
}

void TEscherBStoreRecord::NumberEntries() {
  for (std::size_t i = 0; i < Children().Count(); ++i) {
    // A non-BSE child still takes up a position: children BSE, other, BSE get numbers 1 and 3.
    if (auto* entry = dynamic_cast<TEscherBSERecord*>(Children().Items(i))) {
      entry->SetBlipId(static_cast<std::uint32_t>(i + 1));
    }
  }
}

TEscherBStoreRecord::TKey TEscherBStoreRecord::KeyOf(const TEscherBSERecord& entry) {
  return {entry.Data().size(), entry.Uid()};
}

void TEscherBStoreRecord::BuildIndex() {
  m_index.clear();
  for (std::size_t i = 0; i < Children().Count(); ++i) {
    if (auto* entry = dynamic_cast<TEscherBSERecord*>(Children().Items(i))) {
      m_index.emplace(KeyOf(*entry), entry);  // the first of equal entries is the one found
    }
  }
  m_indexValid = true;
}

TEscherBSERecord* TEscherBStoreRecord::FindEntry(const TEscherBSERecord& entry) {
  if (!m_indexValid) {
    BuildIndex();
  }
  const auto found = m_index.find(KeyOf(entry));
  return found != m_index.end() ? found->second : nullptr;
}

TEscherBSERecord* TEscherBStoreRecord::AddEntry(std::unique_ptr<TEscherBSERecord> entry) {
  TEscherBSERecord* added = entry.get();
  Children().Add(std::move(entry));
  // The new entry's number is the child count after the append, so its position + 1.
  added->SetBlipId(static_cast<std::uint32_t>(Children().Count()));
  if (m_indexValid) {
    // emplace leaves an existing equal key alone, so the earlier equal entry stays the one found.
    m_index.emplace(KeyOf(*added), added);
  }
  return added;
}

void TEscherBStoreRecord::RemoveEntry(TEscherBSERecord* entry) {
  if (m_indexValid) {
    const auto found = m_index.find(KeyOf(*entry));
    // Rebuilding later lets the next equal entry, if any, be found. Removing an entry that is not
    // the indexed one leaves the index valid.
    if (found != m_index.end() && found->second == entry) {
      // An equal entry further on (only in files that store one picture twice) takes over.
      m_indexValid = false;
    }
  }
  // Renumbers only when the entry really was a child.
  if (Children().Remove(entry)) {
    NumberEntries();
  }
}

TEscherBSERecord* TEscherBStoreRecord::EntryByNumber(std::uint32_t number) const {
  if (number == 0 || number > Children().Count()) {
    return nullptr;
  }
  // A non-BSE child at that position also yields null.
  return dynamic_cast<TEscherBSERecord*>(Children().Items(number - 1));
}

} // namespace foliant
