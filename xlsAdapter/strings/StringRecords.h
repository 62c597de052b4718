#pragma once
// The records that carry texts of cells: SST (read into the shared string table), LABELSST
// (a cell that refers to an SST entry), LABEL and RSTRING (a cell holding its own text).

#include "platform/base/CellArena.h"
#include "xlsAdapter/records/BaseRowColRecord.h"
#include "xlsAdapter/strings/RichString.h"
#include "xlsAdapter/strings/SST.h"

#include <new>

namespace foliant {

inline constexpr std::uint16_t kSstRecordId = 0x00FC;
inline constexpr std::uint16_t kLabelSstRecordId = 0x00FD;
inline constexpr std::uint16_t kLabelRecordId = 0x0204;
inline constexpr std::uint16_t kRStringRecordId = 0x00D6;

// SST (0x00FC): total references (4), distinct strings (4), the strings.
class TSSTRecord final : public TBaseRecord {
public:
  TSSTRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] std::uint32_t DistinctCount() const { return GetCardinal(4); }
};

// LABELSST (0x00FD): row, column, XF, string index (4). The record holds its table and its
// entry; the index is written from the entry when the record is saved, so the table must
// be saved first.
class TLabelSSTRecord final : public TCellRecord {
public:
  TLabelSSTRecord(std::uint16_t id, TRecordData data);
  TLabelSSTRecord(const TLabelSSTRecord& other);  // refers to the same entry; on the heap
  TLabelSSTRecord& operator=(const TLabelSSTRecord&) = delete;
  ~TLabelSSTRecord() override;
  // A sheet holds one per text cell: the cells a workbook makes come from its arena, the
  // rest (read or cloned) from the heap; the record remembers which.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t size, TCellArena& arena) { return arena.Allocate(size); }
  // A constructor threw (a delete expression takes the destroying form below).
  static void operator delete(void* block) noexcept { ::operator delete(block); }
  static void operator delete(void* block, TCellArena& arena) noexcept;
  static void operator delete(TLabelSSTRecord* record, std::destroying_delete_t) noexcept;

  // A new cell with no entry yet (its value is set right after), in `arena` when given.
  [[nodiscard]] static std::unique_ptr<TLabelSSTRecord> CreateFromData(std::uint16_t row, std::uint16_t column,
                                                                       std::uint16_t xf, TSST& sst,
                                                                       TCellArena* arena = nullptr);
  // Binds a loaded cell to its entry; an index beyond the table raises "Error reading Excel
  // records. File invalid".
  void AttachToSST(TSST& sst);

  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] TXlsValue GetValue() const override;
  // The value as text becomes the cell's entry; the old entry loses a reference.
  void SetValue(const TXlsValue& value) override;
  void SetText(std::string_view text);
  [[nodiscard]] TRichString GetRichValue() const;
  void SetRichValue(const TRichString& value);
  [[nodiscard]] TSST::TEntryId Entry() const { return m_entry; }

private:
  void TakeEntry(TSST::TEntryId entry);

  TSST* m_sst = nullptr;
  TSST::TEntryId m_entry = TSST::kNoEntry;
  bool m_inArena = false;  // else on the heap
};

// LABEL (0x0204): row, column, XF, a string with a 2-byte count.
class TLabelRecord : public TCellRecord {
public:
  TLabelRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TXlsValue GetValue() const override;
};

// RSTRING (0x00D6): a LABEL followed by a run count and runs.
class TRStringRecord final : public TLabelRecord {
public:
  TRStringRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TRichString GetRichValue() const;
};

} // namespace foliant
