#pragma once
// The solver's rules (MS-ODRAW): records that refer to shapes by id. After a drawing is
// loaded the ids are resolved to the shapes; when a shape goes, the rules that depend on it
// go too; when shapes are copied, rules whose key shape was copied are copied with them.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

#include <vector>

namespace foliant {

class TEscherSPRecord;

class TRuleRecord : public TEscherDataRecord {
public:
  using TEscherDataRecord::TEscherDataRecord;

  // Clears the references to Shape; true when the rule must go (its key shape is gone).
  virtual bool ShapeDeleted(const TEscherSPRecord* shape);
  // Resolves the shape ids through the shape cache and raises the solver's highest rule id.
  virtual void FixPointers();
  // True when the key shape has a copy (the rule is then copied with it).
  [[nodiscard]] virtual bool KeyShapeCopied() const;

  [[nodiscard]] std::uint32_t Ruid() const;
  [[nodiscard]] TEscherSPRecord* Shape(std::size_t slot) const { return m_shapes.at(slot); }

protected:
  // Offsets of the shape-id fields after the rule id; the last one is the key shape.
  void SetShapeFields(std::vector<std::size_t> offsets);
  // Each reference becomes the copy of its shape; the copy takes a new rule id.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;

private:
  void SetShape(std::size_t slot, TEscherSPRecord* shape);

  std::vector<std::size_t> m_offsets;
  std::vector<TEscherSPRecord*> m_shapes;
};

// Connector rule (0xF012): ruid, spidA, spidB, spidC (the connector itself), cptiA, cptiB.
class TEscherConnectorRuleRecord final : public TEscherRecordWithCopy<TEscherConnectorRuleRecord, TRuleRecord> {
public:
  TEscherConnectorRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                             TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
};

// Arc rule (0xF014): ruid and the arc's spid.
class TEscherArcRuleRecord final : public TEscherRecordWithCopy<TEscherArcRuleRecord, TRuleRecord> {
public:
  TEscherArcRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                       TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
};

// Callout rule (0xF017): ruid and the callout's spid.
class TEscherCalloutRuleRecord final : public TEscherRecordWithCopy<TEscherCalloutRuleRecord, TRuleRecord> {
public:
  TEscherCalloutRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                           TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
};

// Align rule (0xF013): not supported; making one raises "This file has a not implemented
// kind of record: Align Rule".
class TEscherAlignRuleRecord final : public TEscherRecordWithCopy<TEscherAlignRuleRecord, TRuleRecord> {
public:
  TEscherAlignRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                         TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
};

} // namespace foliant
