#pragma once
// A record of an Escher tree: its header, the caches of the tree it lives in, its parent,
// how much of its data has been read, and the link to its most recent copy.
//
// Records load piece by piece from the bytes of the BIFF records that carry the tree (a
// record may begin in one BIFF record and end in the next), and save themselves with the
// BIFF record headers between their bytes at the breaks planned by a TBreakList.

#include "xlsAdapter/drawing/escher/EscherRecordHeader.h"

#include <cstdint>
#include <memory>
#include <span>

namespace foliant {

class TBaseClientData;
class TBreakList;
class TEscherContainerRecord;
class TSheetMeasure;
class TXlsByteSink;
struct TEscherDwgCache;
struct TEscherDwgGroupCache;
struct TSheetInfo;

// Which object reads the OBJ or TXO record that must follow a record in the BIFF stream.
enum class TClientDataKind : std::uint8_t { None, Object, TextBox };

// Rows or columns inserted (positive counts) or deleted (negative) on a sheet.
struct TAnchorChange {
  std::int32_t RowPos = 0;
  std::int32_t RowCount = 0;
  std::int32_t ColPos = 0;
  std::int32_t ColCount = 0;
  const TSheetMeasure* Sheet = nullptr;  // none: positions are not measured
  bool ForcePlacement = false;           // treat every anchor as placement 2
  const TSheetInfo* SheetInfo = nullptr;
};

// Where a copy goes: its row and column offsets and the sheet that measures it.
struct TEscherCopyArgs {
  TEscherDwgCache* DwgCache = nullptr;
  std::int32_t RowOffset = 0;
  std::int32_t ColOffset = 0;
  const TSheetMeasure* Sheet = nullptr;
};

class TEscherRecord {
public:
  TEscherRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                TEscherContainerRecord* parent);
  virtual ~TEscherRecord();
  TEscherRecord(const TEscherRecord&) = delete;
  TEscherRecord& operator=(const TEscherRecord&) = delete;

  // A copy for the drawing whose cache Args names, with the same parent (the caller adds it
  // there); this record's CopiedTo becomes the copy. Containers copy their children into
  // their copy. Callers reset the copy links of the records they copied afterwards.
  [[nodiscard]] std::unique_ptr<TEscherRecord> Clone(const TEscherCopyArgs& args) { return CloneInto(args, m_parent); }
  // The same with the copy's parent given (the copy of this record's parent).
  [[nodiscard]] std::unique_ptr<TEscherRecord> CloneInto(const TEscherCopyArgs& args, TEscherContainerRecord* parent);
  // Called once the record is completely loaded.
  virtual void AfterLoad() {}
  // Reads data from Data at Position (the logical data of one BIFF record with its
  // CONTINUE records), as much as this record still misses.
  virtual void Load(std::span<const std::uint8_t> data, std::size_t& position) = 0;
  // Raises "Escher record is not fully loaded" when not loaded.
  virtual void SaveToStream(TXlsByteSink& stream, TBreakList& breaks);
  [[nodiscard]] virtual std::int64_t TotalSizeNoSplit() const = 0;
  // Raises "VezoZuv: Logical Error" when more was loaded than the header announced.
  [[nodiscard]] virtual bool IsLoaded() const;
  [[nodiscard]] virtual TClientDataKind NeedsClientData() const { return TClientDataKind::None; }
  // Raises "Error loading Escher record": only client data records take client data.
  virtual void AttachClientData(std::unique_ptr<TBaseClientData> clientData);
  // Adds this record's bytes to the plan of BIFF records (List may be none: sizing only).
  virtual void PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                         std::int32_t& pendingId) const;
  virtual void AdjustAnchor(const TAnchorChange&) {}
  virtual void ResetCopyLink() { m_copiedTo = nullptr; }
  // -1, 0 or 1: record type (unsigned), then Pre, then the data size.
  [[nodiscard]] virtual int CompareOrder(const TEscherRecord& other) const;

  [[nodiscard]] const TEscherRecordHeader& Header() const { return m_header; }
  [[nodiscard]] std::uint16_t Pre() const { return m_header.Pre; }
  [[nodiscard]] std::uint16_t Id() const { return m_header.Id; }
  [[nodiscard]] std::uint32_t TotalDataSize() const { return m_header.Size; }
  [[nodiscard]] std::uint32_t LoadedDataSize() const { return m_loadedDataSize; }
  [[nodiscard]] TEscherContainerRecord* Parent() const { return m_parent; }
  [[nodiscard]] TEscherDwgCache* DwgCache() const { return m_dwgCache; }
  [[nodiscard]] TEscherDwgGroupCache* DwgGroupCache() const { return m_dwgGroupCache; }
  [[nodiscard]] TEscherRecord* CopiedTo() const { return m_copiedTo; }
  // Number of containers above this record.
  [[nodiscard]] int Depth() const;

protected:
  // The record of the same class for the copy, made as a record read from a file is made
  // (so it enters its caches); Clone fills it.
  [[nodiscard]] virtual std::unique_ptr<TEscherRecord> CreateCopy(TEscherDwgCache* dwgCache,
                                                                  TEscherContainerRecord* parent) const = 0;
  // Copies what the class holds from Source into this fresh copy.
  virtual void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args);
  // Writes the 8-byte header through the breaks.
  void SaveHeader(TXlsByteSink& stream, TBreakList& breaks) const;
  // True while the drawing this record belongs to is being freed as a whole.
  [[nodiscard]] bool DrawingDestroying() const;

  TEscherRecordHeader m_header;
  std::uint32_t m_loadedDataSize = 0;

private:
  TEscherDwgGroupCache* m_dwgGroupCache;
  TEscherDwgCache* m_dwgCache;
  TEscherContainerRecord* m_parent;
  TEscherRecord* m_copiedTo = nullptr;
};

// Clears the copy links of a tree when it starts and again when it ends (also on an
// error), so that no link outlives the copy it points to.
class TCopyLinkScope {
public:
  explicit TCopyLinkScope(TEscherRecord* root) : m_root(root) { Reset(); }
  ~TCopyLinkScope() { Reset(); }
  TCopyLinkScope(const TCopyLinkScope&) = delete;
  TCopyLinkScope& operator=(const TCopyLinkScope&) = delete;

private:
  void Reset() {
    if (m_root != nullptr) {
      m_root->ResetCopyLink();
    }
  }
  TEscherRecord* m_root;
};

// Gives a record class its CreateCopy from the constructor every record class has.
template <typename Derived, typename Base>
class TEscherRecordWithCopy : public Base {
public:
  using Base::Base;

protected:
  [[nodiscard]] std::unique_ptr<TEscherRecord> CreateCopy(TEscherDwgCache* dwgCache,
                                                          TEscherContainerRecord* parent) const override {
    return std::make_unique<Derived>(this->Header(), this->DwgGroupCache(), dwgCache, parent);
  }
};

// The break plan's rule for adding N bytes to the BIFF record being planned.
void PlanEscherBytes(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks, std::int64_t count);
// Writes bytes through the breaks: a BIFF record header goes in wherever one is due.
void WriteEscherBytes(TXlsByteSink& stream, TBreakList& breaks, const std::uint8_t* bytes, std::size_t count);

} // namespace foliant
