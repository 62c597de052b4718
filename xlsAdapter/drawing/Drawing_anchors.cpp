// The drawing under row and column changes: objects move, go with deleted cells, are
// copied with copied blocks, and keep their place when sizes change.

#include "xlsAdapter/drawing/Drawing.h"

#include "xlsAdapter/drawing/SheetMeasure.h"
#include "xlsAdapter/drawing/client/BaseClientData.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace foliant {
namespace {

// Last row and column bounds that take in the whole sheet in one direction, for tests that span
// every row or every column.
constexpr std::int32_t kAllRows = 65536;
constexpr std::int32_t kAllCols = 256;

// Many anchors measured against one sheet: its sizes are added up once.
class TMeasureForMany {
public:
  // A null sheet stays null, so the anchors are then left unmeasured; Get points into this object,
  // which must outlive every use.
  explicit TMeasureForMany(const TSheetMeasure* sheet) {
    if (sheet != nullptr) {
      m_cached.emplace(*sheet);
    }
  }
  [[nodiscard]] const TSheetMeasure* Get() const { return m_cached ? &*m_cached : nullptr; }

private:
  std::optional<TCachedSheetMeasure> m_cached;
};

} // namespace

// One change serves both lists. Anchors move only when the rows or columns changed on this
// drawing's own sheet (InsSheet equals FormulaSheet); every client data record sees the change
// whatever the sheet. Negative counts are deletions.
void TDrawing::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetMeasure* sheet,
                               const TSheetInfo& sheetInfo, std::int32_t colCount, std::int32_t colPos) {
  const TMeasureForMany measure(sheet);
  const TAnchorChange change{rowPos, rowCount, colPos, colCount, measure.Get(), false, &sheetInfo};
  if (m_cache.AnchorCache && sheetInfo.InsSheet == sheetInfo.FormulaSheet) {
    m_cache.AnchorCache->AdjustAnchors(change);
  }
  // Embedded charts may refer to any sheet.
  if (m_cache.ObjCache) {
    for (TEscherClientDataRecord* record : m_cache.ObjCache->All()) {
      record->AdjustAnchor(change);
    }
  }
}

// Objects inside the deleted rows go first, so only survivors are shifted. For example, rowPos 5
// and count 3 test rows 5 to 7 across all columns, then pass a row count of -3.
void TDrawing::DeleteRows(std::int32_t rowPos, std::int32_t count, const TSheetMeasure* sheet,
                          const TSheetInfo& sheetInfo) {
  if (m_cache.AnchorCache) {
    std::vector<const TEscherRecord*> inside;
    for (const TEscherClientAnchorRecord* anchor : m_cache.AnchorCache->All()) {
      if (anchor->IsInsideForDelete(rowPos, rowPos + count - 1, kAllCols, 0)) {
        inside.push_back(anchor);
      }
    }
    RemoveShapes(inside);
  }
  AdjustForInsert(rowPos, -count, sheet, sheetInfo, 0, 0);
}

// As DeleteRows, on columns: colPos 2 and count 2 test columns 2 to 3 over every row, then a
// column count of -2 shifts the rest.
void TDrawing::DeleteCols(std::int32_t colPos, std::int32_t count, const TSheetMeasure* sheet,
                          const TSheetInfo& sheetInfo) {
  if (m_cache.AnchorCache) {
    std::vector<const TEscherRecord*> inside;
    for (const TEscherClientAnchorRecord* anchor : m_cache.AnchorCache->All()) {
      if (anchor->IsInsideForDelete(0, kAllRows, colPos + count - 1, colPos)) {
        inside.push_back(anchor);
      }
    }
    RemoveShapes(inside);
  }
  AdjustForInsert(0, 0, sheet, sheetInfo, -count, colPos);
}

// One copy of the objects inside a block: each object's top-level container once.
void TDrawing::CopyBlock(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol, std::int32_t firstCol,
                         std::int32_t rowOffset, std::int32_t colOffset, const TSheetMeasure* sheet) {
  const TCopyLinkScope links(m_root.get());
  TEscherContainerRecord& patriarch = Patriarch();
  std::vector<TEscherContainerRecord*> shapes;
  std::unordered_set<const TEscherContainerRecord*> seen;
  for (const TEscherClientAnchorRecord* anchor : m_cache.AnchorCache->All()) {
    if (anchor->IsInsideForCopy(firstRow, lastRow, lastCol, firstCol)) {
      TEscherContainerRecord* shape = TopLevelShape(*anchor);
      if (seen.insert(shape).second) {
        shapes.push_back(shape);
      }
    }
  }
  const TEscherCopyArgs args{&m_cache, rowOffset, colOffset, sheet};
  for (TEscherContainerRecord* shape : shapes) {
    patriarch.Children().Add(shape->Clone(args));
  }
  if (m_cache.Solver != nullptr) {
    m_cache.Solver->CopyRules(args);
  }
}

// Example: rows 2 to 4, destRow 2, two copies. Height is 3, and inserting 6 rows at row 2 pushes
// the block to rows 8 to 10 (r1, r2). The copies get offsets 2-8 = -6 and 5-8 = -3, landing on
// rows 2 to 4 and 5 to 7. With destRow below the block, the source stays put and r1, r2 are the
// old rows.
void TDrawing::InsertAndCopyRange(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstCol,
                                  std::int32_t lastCol, std::int32_t destRow, std::int32_t destCol,
                                  std::int32_t rowCopies, std::int32_t colCopies, const TSheetMeasure* sheet,
                                  const TSheetInfo& sheetInfo) {
  if (!m_root || !m_cache.AnchorCache) {
    return;
  }
  const std::int32_t height = lastRow - firstRow + 1;
  const std::int32_t width = lastCol - firstCol + 1;
  const bool rowsMoved = destRow <= firstRow;
  const bool colsMoved = destCol <= firstCol;
  const std::int32_t r1 = rowsMoved ? firstRow + height * rowCopies : firstRow;
  const std::int32_t r2 = rowsMoved ? lastRow + height * rowCopies : lastRow;
  const std::int32_t c1 = colsMoved ? firstCol + width * colCopies : firstCol;
  const std::int32_t c2 = colsMoved ? lastCol + width * colCopies : lastCol;

  // All rows and columns are inserted before any copy, so the block bounds used for copying are
  // those after the insert.
  AdjustForInsert(destRow, height * rowCopies, sheet, sheetInfo, width * colCopies, destCol);
  const TMeasureForMany measure(sheet);
  for (std::int32_t k = 0; k < rowCopies; ++k) {
    CopyBlock(r1, r2, kAllCols, 0, destRow + k * height - r1, 0, measure.Get());
  }
  for (std::int32_t k = 0; k < colCopies; ++k) {
    CopyBlock(0, kAllRows, c2, c1, 0, destCol + k * width - c1, measure.Get());
  }
}

// Records without client data are skipped.
void TDrawing::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  if (!m_cache.ObjCache) {
    return;
  }
  for (TEscherClientDataRecord* record : m_cache.ObjCache->All()) {
    if (TBaseClientData* clientData = record->ClientData()) {
      clientData->AdjustForSheetCopy(sheetInfo);
    }
  }
}

// Nothing is measured for a drawing without a patriarch or caches, as after Clear.
void TDrawing::SaveAnchorPositions(const TSheetMeasure* sheet) {
  if (m_cache.Patriarch == nullptr || !m_cache.AnchorCache) {
    return;
  }
  const TMeasureForMany measure(sheet);
  const auto& anchors = m_cache.AnchorCache->All();
  for (std::size_t i = anchors.size(); i-- > 0;) {
    anchors[i]->SaveAnchorPosition(measure.Get());
  }
}

void TDrawing::RestoreAnchorPositions(const TSheetMeasure* sheet) {
  if (m_cache.Patriarch == nullptr || !m_cache.AnchorCache) {
    return;
  }
  const TMeasureForMany measure(sheet);
  const auto& anchors = m_cache.AnchorCache->All();
  for (std::size_t i = anchors.size(); i-- > 0;) {
    anchors[i]->RestoreAnchorPosition(measure.Get());
  }
}

} // namespace foliant
