/*
 * Owns and walks trees of Escher records. TEscherRecordList holds a container's children in order
 * and frees them. TEscherContainerRecord loads children from a byte span one header at a time,
 * possibly across several calls, then writes, sizes, split-plans and copies them recursively in
 * list order. Add clears the list's sorted flag, Sort and Clear set it again, and Find sorts
 * before searching.
 */
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/client/BaseClientData.h"
#include "xlsAdapter/drawing/escher/EscherRecordFactory.h"

#include <algorithm>

namespace foliant {

void TEscherRecordList::Add(std::unique_ptr<TEscherRecord> record) {
  m_items.push_back(std::move(record));
  // Any addition may break the order, so Find will sort again.
  m_sorted = false;
}

void TEscherRecordList::Insert(std::size_t index, std::unique_ptr<TEscherRecord> record) {
  // An index past the end appends; the sorted flag is left as it was.
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), std::move(record));
}

void TEscherRecordList::Delete(std::size_t index) {
  // Taken out first: freeing the record may look at the list.
  std::unique_ptr<TEscherRecord> record = std::move(m_items.at(index));
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

bool TEscherRecordList::Remove(const TEscherRecord* record) {
  // IndexOf returns -1 when the record is not held, and then nothing is freed.
  const std::int64_t index = IndexOf(record);
  if (index < 0) {
    return false;
  }
  Delete(static_cast<std::size_t>(index));
  return true;
}

void TEscherRecordList::RemoveAll(const std::unordered_set<const TEscherRecord*>& records) {
  std::vector<std::unique_ptr<TEscherRecord>> removed;
  std::vector<std::unique_ptr<TEscherRecord>> kept;
  kept.reserve(m_items.size());
  // One pass keeps the survivors in their order. The removed records are freed only after m_items
  // holds the survivors, so their destructors see the list without them.
  for (auto& item : m_items) {
    (records.contains(item.get()) ? removed : kept).push_back(std::move(item));
  }
  m_items = std::move(kept);
  removed.clear();
}

void TEscherRecordList::Clear() {
  // Items are moved out before being freed, so a destructor that looks at the list finds it empty.
  std::vector<std::unique_ptr<TEscherRecord>> items = std::move(m_items);
  m_items.clear();
  items.clear();
  m_sorted = true;
}

std::int64_t TEscherRecordList::IndexOf(const TEscherRecord* record) const {
  // Searches from the end and returns the last match, or -1.
  for (std::size_t i = m_items.size(); i-- > 0;) {
    if (m_items[i].get() == record) {
      return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

void TEscherRecordList::Sort() {
  // The sort is stable, so records with equal CompareOrder stay in the order they were added.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const auto& a, const auto& b) { return a->CompareOrder(*b) < 0; });
  m_sorted = true;
}

bool TEscherRecordList::Find(const TEscherRecord& key, std::size_t& index) {
  if (!m_sorted) {
    Sort();
  }
  // lower_bound gives the first record not ordered before Key. With orders 1, 3 and 5 and a key of
  // 4, Index is 2 and the result is false.
  const auto found = std::lower_bound(m_items.begin(), m_items.end(), &key,
                                      [](const auto& item, const TEscherRecord* k) { return item->CompareOrder(*k) < 0; });
  index = static_cast<std::size_t>(found - m_items.begin());
  return found != m_items.end() && (*found)->CompareOrder(key) == 0;
}

TEscherContainerRecord::~TEscherContainerRecord() { ClearChildren(); }

void TEscherContainerRecord::ReadChildHeader(std::span<const std::uint8_t> data, std::size_t& position) {
  const TEscherRecordHeader header = ReadEscherHeader(data, position);
  // A child must fit in what its container announced, and trees nest only so deep.
  const std::uint64_t room = m_header.Size - std::min(m_loadedDataSize, m_header.Size);
  if (static_cast<std::uint64_t>(header.Size) + kEscherHeaderSize > room || Depth() + 1 >= kMaxEscherDepth) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  m_children.Add(CreateEscherRecord(header, DwgGroupCache(), DwgCache(), this));
}

void TEscherContainerRecord::Load(std::span<const std::uint8_t> data, std::size_t& position) {
  if (position > data.size()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // Loading may stop partway through a child when the data run out; the next call resumes that
  // last child instead of reading a new header.
  while (!IsLoaded() && position < data.size()) {
    TEscherRecord* last = m_children.Last();
    if (last == nullptr || last->IsLoaded()) {
      ReadChildHeader(data, position);
      last = m_children.Last();
    }
    last->Load(data, position);
    if (last->IsLoaded()) {
      // Only a fully loaded child counts toward the container's loaded size, and it gets AfterLoad
      // once.
      m_loadedDataSize += static_cast<std::uint32_t>(last->TotalSizeNoSplit());
      last->AfterLoad();
    }
  }
}

void TEscherContainerRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  // The container's own header is written first, then every child in list order.
  TEscherRecord::SaveToStream(stream, breaks);
  for (std::size_t i = 0; i < m_children.Count(); ++i) {
    m_children.Items(i)->SaveToStream(stream, breaks);
  }
}

std::int64_t TEscherContainerRecord::TotalSizeNoSplit() const {
  // One header plus each child's size, summed down the tree.
  std::int64_t total = static_cast<std::int64_t>(kEscherHeaderSize);
  for (std::size_t i = 0; i < m_children.Count(); ++i) {
    total += m_children.Items(i)->TotalSizeNoSplit();
  }
  return total;
}

TClientDataKind TEscherContainerRecord::NeedsClientData() const {
  // In a nested container the question reaches the last leaf of the tree.
  const TEscherRecord* last = m_children.Last();
  return last == nullptr ? TClientDataKind::None : last->NeedsClientData();
}

void TEscherContainerRecord::AttachClientData(std::unique_ptr<TBaseClientData> clientData) {
  LastChild()->AttachClientData(std::move(clientData));
}

void TEscherContainerRecord::PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                                       std::int32_t& pendingId) const {
  // Children are planned after the header, in write order, sharing the same running sizes.
  TEscherRecord::PlanSplit(currentSize, totalSize, breaks, pendingId);
  for (std::size_t i = 0; i < m_children.Count(); ++i) {
    m_children.Items(i)->PlanSplit(currentSize, totalSize, breaks, pendingId);
  }
}

void TEscherContainerRecord::ResetCopyLink() {
  TEscherRecord::ResetCopyLink();
  for (std::size_t i = 0; i < m_children.Count(); ++i) {
    m_children.Items(i)->ResetCopyLink();
  }
}

TEscherRecord* TEscherContainerRecord::LastChild() const {
  TEscherRecord* last = m_children.Last();
  if (last == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  return last;
}

void TEscherContainerRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherRecord::CopyFrom(source, args);
  const auto& children = static_cast<TEscherContainerRecord&>(source).m_children;
  for (std::size_t i = 0; i < children.Count(); ++i) {
    // Each child is cloned with the same arguments and this container as parent; Add leaves the
    // list unsorted.
    m_children.Add(children.Items(i)->CloneInto(args, this));
  }
}

std::unique_ptr<TEscherPlainContainerRecord> TEscherPlainContainerRecord::CreateNew(std::uint16_t id,
                                                                                    TEscherDwgGroupCache* groupCache,
                                                                                    TEscherDwgCache* dwgCache,
                                                                                    TEscherContainerRecord* parent) {
  // Pre 0x000F marks the record as a container; its header size is 0 and it has no children.
  return std::make_unique<TEscherPlainContainerRecord>(TEscherRecordHeader{0x000F, id, 0}, groupCache, dwgCache,
                                                       parent);
}

} // namespace foliant
