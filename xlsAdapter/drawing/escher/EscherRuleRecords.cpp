/*
 * A rule record stores, for each shape-id field in its data, that field's offset and the shape it
 * resolves to; the last slot is the key shape. After loading, FixPointers fills the shapes from
 * the drawing's shape cache. ShapeDeleted clears them, and CopyFrom replaces them with the shapes'
 * copies. Every change goes through SetShape, which also writes the new id into the data. The
 * constructors pick the offsets: 4, 8 and 12 for connectors, and 4 for arcs and callouts.
 */
#include "xlsAdapter/drawing/escher/EscherRuleRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherSPRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"

namespace foliant {

void TRuleRecord::SetShapeFields(std::vector<std::size_t> offsets) {
  m_offsets = std::move(offsets);
  // There is one shape per offset, all null until FixPointers or CopyFrom fill them.
  m_shapes.assign(m_offsets.size(), nullptr);
}

// Data shorter than 4 bytes reads as rule id 0.
std::uint32_t TRuleRecord::Ruid() const { return Data().size() < 4 ? 0 : GetCardinal(Data(), 0); }

void TRuleRecord::SetShape(std::size_t slot, TEscherSPRecord* shape) {
  m_shapes[slot] = shape;
  // If the data is too short for the field, only the pointer changes.
  if (m_offsets[slot] + 4 <= Data().size()) {
    SetCardinal(MutableData(), m_offsets[slot], shape != nullptr ? shape->ShapeId() : 0);
  }
}

bool TRuleRecord::ShapeDeleted(const TEscherSPRecord* shape) {
  for (std::size_t slot = 0; slot < m_shapes.size(); ++slot) {
    if (m_shapes[slot] == shape) {
      SetShape(slot, nullptr);
    }
  }
  // For example, deleting the connector itself (offset 12, the last slot) means the rule must go,
  // while deleting only the shape at offset 4 keeps it. A rule with no slots always goes.
  return m_shapes.empty() || m_shapes.back() == nullptr;
}

void TRuleRecord::FixPointers() {
  TEscherDwgCache* cache = DwgCache();
  if (auto* solver = dynamic_cast<TEscherSolverContainerRecord*>(Parent())) {
    // Raises the solver's highest rule id, so that ids handed out later for copies stay above the
    // loaded ones.
    solver->CheckMaxRuid(Ruid());
  }
  for (std::size_t slot = 0; slot < m_offsets.size(); ++slot) {
    m_shapes[slot] = nullptr;
    // With no shape cache, or a field beyond the data, the slot stays null.
    if (cache == nullptr || !cache->ShapeCache || m_offsets[slot] + 4 > Data().size()) {
      continue;
    }
    std::size_t index = 0;
    // An id that is not in the cache leaves the slot null.
    if (cache->ShapeCache->Find(GetCardinal(Data(), m_offsets[slot]), index)) {
      m_shapes[slot] = cache->ShapeCache->Items(index);
    }
  }
}

bool TRuleRecord::KeyShapeCopied() const {
  return !m_shapes.empty() && m_shapes.back() != nullptr && m_shapes.back()->CopiedTo() != nullptr;
}

void TRuleRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherDataRecord::CopyFrom(source, args);
  const auto& rule = static_cast<const TRuleRecord&>(source);
  for (std::size_t slot = 0; slot < m_shapes.size(); ++slot) {
    TEscherSPRecord* original = rule.m_shapes[slot];
    // A shape that was not copied, or whose copy is not a shape record, leaves a null reference
    // and writes id 0.
    SetShape(slot, original != nullptr ? dynamic_cast<TEscherSPRecord*>(original->CopiedTo()) : nullptr);
  }
  // The copy takes a fresh rule id from the target drawing's solver; without a solver, it keeps
  // the source's id.
  if (args.DwgCache != nullptr && args.DwgCache->Solver != nullptr && Data().size() >= 4) {
    SetCardinal(MutableData(), 0, args.DwgCache->Solver->NextRuid());
  }
}

TEscherConnectorRuleRecord::TEscherConnectorRuleRecord(const TEscherRecordHeader& header,
                                                       TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                                                       TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  SetShapeFields({4, 8, 12});
}

TEscherArcRuleRecord::TEscherArcRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                           TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  SetShapeFields({4});
}

TEscherCalloutRuleRecord::TEscherCalloutRuleRecord(const TEscherRecordHeader& header,
                                                   TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                                                   TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  SetShapeFields({4});
}

TEscherAlignRuleRecord::TEscherAlignRuleRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                               TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // Raising here aborts building the record, so any file containing an Align Rule fails to load.
  RaiseXls(TXlsMessage::NotImplementedRecordKind, {std::string("Align Rule")});
}

} // namespace foliant
