#pragma once
// The picture store (BStore, 0xF001): the workbook's BSE entries. A new picture is looked
// up by its size and UID; a picture not yet stored is appended, so entries keep their
// numbers (drawings the engine keeps as bytes, such as those of chart sheets, refer to
// them by number). The header is saved as it stands.

#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"

#include <array>
#include <map>
#include <utility>

namespace foliant {

class TEscherBSERecord;

class TEscherBStoreRecord final : public TEscherRecordWithCopy<TEscherBStoreRecord, TEscherContainerRecord> {
public:
  // Registers in the group cache; a second store raises "Error loading Escher record.
  // Duplicated BStore".
  TEscherBStoreRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                      TEscherContainerRecord* parent);
  ~TEscherBStoreRecord() override;

  // An empty store (Pre 0x002F).
  [[nodiscard]] static std::unique_ptr<TEscherBStoreRecord> CreateNew(TEscherDwgGroupCache* groupCache,
                                                                      TEscherDwgCache* dwgCache,
                                                                      TEscherContainerRecord* parent);

  void AfterLoad() override;
  // Numbers the entries (BlipId = position + 1) before writing.
  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;

  // The stored entry equal to Entry (same size and UID), or none.
  [[nodiscard]] TEscherBSERecord* FindEntry(const TEscherBSERecord& entry);
  // Appends a new entry and returns it.
  TEscherBSERecord* AddEntry(std::unique_ptr<TEscherBSERecord> entry);
  // Frees the entry; the entries after it move up one number.
  void RemoveEntry(TEscherBSERecord* entry);
  // The entry with a 1-based number, or none.
  [[nodiscard]] TEscherBSERecord* EntryByNumber(std::uint32_t number) const;
  void NumberEntries();

private:
  using TKey = std::pair<std::size_t, std::array<std::uint8_t, 16>>;
  [[nodiscard]] static TKey KeyOf(const TEscherBSERecord& entry);
  void BuildIndex();

  std::map<TKey, TEscherBSERecord*> m_index;
  bool m_indexValid = false;
};

} // namespace foliant
