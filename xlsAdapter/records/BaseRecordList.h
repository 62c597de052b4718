#pragma once
// Owning lists of records that keep the running total of their records' sizes, so a
// section's size is known before anything is written (sheet positions go into BOUNDSHEET).
// A record whose size changes while in a list is accounted for with AdjustTotalSize.

#include "xlsAdapter/records/BaseRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace foliant {

class TBaseRecordList {
public:
  TBaseRecordList() = default;
  virtual ~TBaseRecordList() = default;
  TBaseRecordList(const TBaseRecordList&) = delete;
  TBaseRecordList& operator=(const TBaseRecordList&) = delete;

  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  [[nodiscard]] TBaseRecord* Items(std::size_t index) const { return m_items.at(index).get(); }
  // Empty entries are allowed (a row without its record); they count 0 and write nothing.
  void AddRecord(std::unique_ptr<TBaseRecord> record);
  void Insert(std::size_t index, std::unique_ptr<TBaseRecord> record);
  // Frees the record at Index.
  void Delete(std::size_t index);
  // Takes the record out without freeing it.
  [[nodiscard]] std::unique_ptr<TBaseRecord> Extract(std::size_t index);
  // Frees the record at Index and puts Record there.
  void Replace(std::size_t index, std::unique_ptr<TBaseRecord> record);
  void Clear();
  // Appends a clone of every record of another list (nothing for none).
  void CopyFrom(const TBaseRecordList* other);
  // Index of the record, or -1.
  [[nodiscard]] std::int64_t IndexOf(const TBaseRecord* record) const;

  [[nodiscard]] virtual std::int64_t TotalSize() const { return m_totalSize; }
  virtual void SaveToStream(TXlsByteSink& stream);
  // For owners whose records changed size in place.
  void AdjustTotalSize(std::int64_t delta) { m_totalSize += delta; }

protected:
  // Called when a record enters or leaves the list.
  virtual void Notify(const TBaseRecord* record, bool added);

  std::vector<std::unique_ptr<TBaseRecord>> m_items;
  std::int64_t m_totalSize = 0;
};

// A list whose records are all of class T.
template <typename T, typename Base = TBaseRecordList>
class TTypedRecordList : public Base {
public:
  [[nodiscard]] T* Items(std::size_t index) const { return static_cast<T*>(Base::Items(index)); }
  void Add(std::unique_ptr<T> record) { Base::AddRecord(std::move(record)); }
};

// The records of a sheet that have no more specific home.
class TSheetRecordList final : public TBaseRecordList {};

} // namespace foliant
