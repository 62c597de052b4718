/*
 * Implements the container of a drawing's rule records. The constructor registers it as the
 * drawing cache's one solver, and the destructor frees its rules before unregistering. Rule ids
 * come from NextRuid, which steps by 2 above the highest id recorded through CheckMaxRuid. Shape
 * deletion, pointer fixing and rule copying are forwarded to each TRuleRecord child, and other
 * children are skipped.
 */
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherRuleRecords.h"

namespace foliant {

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader& header,
                                                           TEscherDwgGroupCache* groupCache,
                                                           TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  if (dwgCache != nullptr) {
    if (dwgCache->Solver != nullptr) {
      RaiseXls(TXlsMessage::EscherDuplicatedSolver);
    }
    dwgCache->Solver = this;
  }
}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord() {
  // Children go before the cache entry is cleared, so a child that looks up the solver while being
  // freed still finds it.
  ClearChildren();
  if (DwgCache() != nullptr && DwgCache()->Solver == this) {
    DwgCache()->Solver = nullptr;
  }
}

void TEscherSolverContainerRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  std::uint16_t rules = 0;
  for (std::size_t i = 0; i < Children().Count(); ++i) {
    rules += dynamic_cast<const TRuleRecord*>(Children().Items(i)) != nullptr ? 1 : 0;
  }
  // The rule count goes into the instance bits above the 4 version bits (0xF, a container). For
  // example, 3 rules give 3*16+15 = 63, which is 0x003F.
  m_header.Pre = static_cast<std::uint16_t>(rules * 16 + 15);
  TEscherContainerRecord::SaveToStream(stream, breaks);
}

std::uint32_t TEscherSolverContainerRecord::NextRuid() {
  // With a highest id of 6, the next id is 8; CheckMaxRuid(11) followed by this call gives 13.
  m_maxRuid += 2;
  return m_maxRuid;
}

void TEscherSolverContainerRecord::CheckMaxRuid(std::uint32_t ruid) {
  if (ruid > m_maxRuid) {
    m_maxRuid = ruid;
  }
}

void TEscherSolverContainerRecord::ShapeDeleted(const TEscherSPRecord* shape) {
  // Walking backwards lets Delete(i) drop a rule without shifting the rules still to be visited.
  for (std::size_t i = Children().Count(); i-- > 0;) {
    auto* rule = dynamic_cast<TRuleRecord*>(Children().Items(i));
    if (rule != nullptr && rule->ShapeDeleted(shape)) {
      Children().Delete(i);
    }
  }
}

void TEscherSolverContainerRecord::FixPointers() {
  for (std::size_t i = 0; i < Children().Count(); ++i) {
    if (auto* rule = dynamic_cast<TRuleRecord*>(Children().Items(i))) {
      rule->FixPointers();
    }
  }
}

void TEscherSolverContainerRecord::CopyRules(const TEscherCopyArgs& args) {
  // The count is taken once, so clones appended during the loop are not visited and cloned again.
  const std::size_t count = Children().Count();
  for (std::size_t i = 0; i < count; ++i) {
    auto* rule = dynamic_cast<TRuleRecord*>(Children().Items(i));
    if (rule != nullptr && rule->KeyShapeCopied()) {
      Children().Add(rule->Clone(args));
    }
  }
}

} // namespace foliant
