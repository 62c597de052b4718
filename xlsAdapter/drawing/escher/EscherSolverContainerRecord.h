#pragma once
// The solver container (0xF005): the rules of a drawing. Its instance, written on saving,
// is the number of rules.

#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"

namespace foliant {

class TEscherSPRecord;

class TEscherSolverContainerRecord final
    : public TEscherRecordWithCopy<TEscherSolverContainerRecord, TEscherContainerRecord> {
public:
  // Registers in the drawing cache; a second one raises "Error loading Escher record.
  // Duplicated Solver container".
  TEscherSolverContainerRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                               TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
  ~TEscherSolverContainerRecord() override;

  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;

  // Adds 2 to the highest rule id and returns it.
  [[nodiscard]] std::uint32_t NextRuid();
  void CheckMaxRuid(std::uint32_t ruid);
  [[nodiscard]] std::uint32_t MaxRuid() const { return m_maxRuid; }
  // Every rule from the last to the first; the rules that answer true are freed.
  void ShapeDeleted(const TEscherSPRecord* shape);
  void FixPointers();
  // Copies the rules whose key shape was copied (the copies of a block of shapes).
  void CopyRules(const TEscherCopyArgs& args);

private:
  std::uint32_t m_maxRuid = 0;
};

} // namespace foliant
