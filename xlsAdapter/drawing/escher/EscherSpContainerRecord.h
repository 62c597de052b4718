#pragma once
// A shape container (0xF004): one shape with its Sp, properties (OPT) and anchor, which
// link themselves in here when they are made and out when they are freed.

#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"

namespace foliant {

class TEscherClientAnchorRecord;
class TEscherOPTRecord;
class TEscherSPRecord;

class TEscherSpContainerRecord final
    : public TEscherRecordWithCopy<TEscherSpContainerRecord, TEscherContainerRecord> {
public:
  using TEscherRecordWithCopy::TEscherRecordWithCopy;
  ~TEscherSpContainerRecord() override { ClearChildren(); }

  // An empty shape container (Pre 0x000F).
  [[nodiscard]] static std::unique_ptr<TEscherSpContainerRecord> CreateNew(TEscherDwgGroupCache* groupCache,
                                                                           TEscherDwgCache* dwgCache,
                                                                           TEscherContainerRecord* parent);

  [[nodiscard]] TEscherSPRecord* SP() const { return m_sp; }
  [[nodiscard]] TEscherOPTRecord* OPT() const { return m_opt; }
  [[nodiscard]] TEscherClientAnchorRecord* ClientAnchor() const { return m_clientAnchor; }
  void SetSP(TEscherSPRecord* sp) { m_sp = sp; }
  void SetOPT(TEscherOPTRecord* opt) { m_opt = opt; }
  void SetClientAnchor(TEscherClientAnchorRecord* anchor) { m_clientAnchor = anchor; }

private:
  TEscherSPRecord* m_sp = nullptr;
  TEscherOPTRecord* m_opt = nullptr;
  TEscherClientAnchorRecord* m_clientAnchor = nullptr;
};

} // namespace foliant
