#pragma once
// An Escher container: a record whose data are other records. TEscherRecordList owns a
// container's children and can be searched sorted by the records' CompareOrder.

#include "xlsAdapter/drawing/escher/EscherRecord.h"

#include <unordered_set>
#include <vector>

namespace foliant {

class TEscherRecordList {
public:
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  [[nodiscard]] bool Empty() const { return m_items.empty(); }
  [[nodiscard]] TEscherRecord* Items(std::size_t index) const { return m_items.at(index).get(); }
  [[nodiscard]] TEscherRecord* Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }

  void Add(std::unique_ptr<TEscherRecord> record);
  void Insert(std::size_t index, std::unique_ptr<TEscherRecord> record);
  // Frees the record at Index.
  void Delete(std::size_t index);
  // Frees Record when it is in the list; true when it was.
  bool Remove(const TEscherRecord* record);
  // Frees every record of the set in one pass.
  void RemoveAll(const std::unordered_set<const TEscherRecord*>& records);
  void Clear();
  [[nodiscard]] std::int64_t IndexOf(const TEscherRecord* record) const;

  // Binary search by CompareOrder, sorting first when the sorted flag is clear (adding
  // clears it). True when found; Index is the match or where Key would go.
  [[nodiscard]] bool Find(const TEscherRecord& key, std::size_t& index);
  void Sort();

private:
  std::vector<std::unique_ptr<TEscherRecord>> m_items;
  bool m_sorted = true;
};

class TEscherContainerRecord : public TEscherRecord {
public:
  using TEscherRecord::TEscherRecord;
  ~TEscherContainerRecord() override;

  // Raises "Error reading Excel records. File invalid" for a position past the data.
  void Load(std::span<const std::uint8_t> data, std::size_t& position) override;
  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;
  [[nodiscard]] std::int64_t TotalSizeNoSplit() const override;
  // The answer of the last record of the tree.
  [[nodiscard]] TClientDataKind NeedsClientData() const override;
  // Goes to the last record of the tree.
  void AttachClientData(std::unique_ptr<TBaseClientData> clientData) override;
  void PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                 std::int32_t& pendingId) const override;
  void ResetCopyLink() override;

  [[nodiscard]] TEscherRecordList& Children() { return m_children; }
  [[nodiscard]] const TEscherRecordList& Children() const { return m_children; }
  // Raises "Error loading Escher record" for an empty container.
  [[nodiscard]] TEscherRecord* LastChild() const;
  // The first child of class T (or derived from it), or none.
  template <typename T>
  [[nodiscard]] T* FindChild() const {
    for (std::size_t i = 0; i < m_children.Count(); ++i) {
      if (auto* found = dynamic_cast<T*>(m_children.Items(i))) {
        return found;
      }
    }
    return nullptr;
  }

protected:
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;
  // Containers whose children link back to them free the children in their own destructor.
  void ClearChildren() { m_children.Clear(); }

private:
  void ReadChildHeader(std::span<const std::uint8_t> data, std::size_t& position);

  TEscherRecordList m_children;
};

// Any container the engine does not interpret by type (the drawing group and drawing
// containers among them).
class TEscherPlainContainerRecord final
    : public TEscherRecordWithCopy<TEscherPlainContainerRecord, TEscherContainerRecord> {
public:
  using TEscherRecordWithCopy::TEscherRecordWithCopy;
  ~TEscherPlainContainerRecord() override { ClearChildren(); }
  // An empty loaded container (Pre 0x000F) of the type.
  [[nodiscard]] static std::unique_ptr<TEscherPlainContainerRecord> CreateNew(std::uint16_t id,
                                                                              TEscherDwgGroupCache* groupCache,
                                                                              TEscherDwgCache* dwgCache,
                                                                              TEscherContainerRecord* parent);
};

} // namespace foliant
