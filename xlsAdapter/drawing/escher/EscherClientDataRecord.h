#pragma once
// A shape's client data (0xF011) and client text box (0xF00D). Each stands for a BIFF record
// written right after the Escher bytes that end with it: the OBJ record (TMsObj) or the TXO
// record (TTXO), owned here. A note finds its comment box through a link that outlives
// neither side: freeing the record clears it.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

#include <string>
#include <string_view>

namespace foliant {

class TEscherClientDataRecord;

// The link from a note to the client data record of its box. Owner is the note that frees
// the box with itself (a copy of the note shares the link but not the box).
struct TClientDataLink {
  TEscherClientDataRecord* Record = nullptr;
  const void* Owner = nullptr;
};

class TEscherClientDataRecord : public TEscherDataRecord {
public:
  // Enters the object cache.
  TEscherClientDataRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                          TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
  // Leaves the object cache (unless the whole drawing is freed) and clears its link.
  ~TEscherClientDataRecord() override;

  // An empty record holding ClientData.
  [[nodiscard]] static std::unique_ptr<TEscherClientDataRecord> CreateNew(std::unique_ptr<TBaseClientData> clientData,
                                                                          TEscherDwgGroupCache* groupCache,
                                                                          TEscherDwgCache* dwgCache,
                                                                          TEscherContainerRecord* parent);

  [[nodiscard]] TClientDataKind NeedsClientData() const override;
  // Stores the client data and raises the drawing's highest object id to its id.
  void AttachClientData(std::unique_ptr<TBaseClientData> clientData) override;
  // After its own bytes the OBJ or TXO record is a BIFF record of its own; the Escher bytes
  // that follow begin a new MSODRAWING record.
  void PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                 std::int32_t& pendingId) const override;
  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;
  // Passes the change to the client data (formulas of embedded charts).
  void AdjustAnchor(const TAnchorChange& change) override;

  [[nodiscard]] TBaseClientData* ClientData() const { return m_clientData.get(); }
  // The client data's object id, 0 without client data.
  [[nodiscard]] std::uint16_t GetId() const;
  [[nodiscard]] std::shared_ptr<TClientDataLink> Link();

protected:
  [[nodiscard]] std::unique_ptr<TEscherRecord> CreateCopy(TEscherDwgCache* dwgCache,
                                                          TEscherContainerRecord* parent) const override;
  // The client data is copied too; a copy staying in the same drawing gets a new object id.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;
  [[nodiscard]] virtual TClientDataKind Kind() const { return TClientDataKind::Object; }

private:
  std::unique_ptr<TBaseClientData> m_clientData;
  std::shared_ptr<TClientDataLink> m_link;
};

class TEscherClientTextBoxRecord final
    : public TEscherRecordWithCopy<TEscherClientTextBoxRecord, TEscherClientDataRecord> {
public:
  using TEscherRecordWithCopy::TEscherRecordWithCopy;

  [[nodiscard]] static std::unique_ptr<TEscherClientTextBoxRecord> CreateNew(std::unique_ptr<TBaseClientData> text,
                                                                             TEscherDwgGroupCache* groupCache,
                                                                             TEscherDwgCache* dwgCache,
                                                                             TEscherContainerRecord* parent);
  // The rich text of the box (empty without a TXO).
  [[nodiscard]] std::string GetText() const;
  void SetText(std::string_view text);

protected:
  [[nodiscard]] TClientDataKind Kind() const override { return TClientDataKind::TextBox; }
};

} // namespace foliant
