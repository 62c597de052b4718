#pragma once
// A worksheet's drawing: the Escher tree of its pictures, comment boxes and autofilter
// drop-downs (MSODRAWING records with the OBJ and TXO records of its shapes between them),
// with the sheet-level operations on those objects.
//
// Images are the shapes whose properties show a picture, numbered in the order they
// entered the drawing. Positions are measured through the sheet's TSheetMeasure (none: not
// measured). Row and column changes arrive with the sheet-change context TSheetInfo.

#include "xlsAdapter/drawing/ClientAnchor.h"
#include "xlsAdapter/drawing/ImageProperties.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/picture/PictureType.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace foliant {

class TBaseRecord;
class TDrawingGroup;
class TEscherClientDataRecord;
class TEscherContainerRecord;
class TEscherDrawingGroup;
class TEscherOPTRecord;
class TEscherRecord;
class TSST;
class TSheetMeasure;
class TXlsByteSink;
class TXlsByteSource;
struct TRecordHeader;
struct TSheetInfo;

class TDrawing {
public:
  // Group is the workbook's drawing group (not owned; it must be the Escher one to load or
  // add objects). SST binds the cells of embedded charts.
  explicit TDrawing(TDrawingGroup* group, TSST* sst = nullptr);
  ~TDrawing();
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;

  // Frees the tree and the caches.
  void Clear();
  // Replaces this drawing by a copy of another sheet's drawing (new drawing id and shape
  // ids; every picture one reference more).
  void CopyFrom(const TDrawing& source, const TSheetMeasure* sheet);
  // Loads the tree from First (the sheet's first MSODRAWING record) and the records after
  // it: the OBJ and TXO records of its shapes and the next MSODRAWING records.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> first);
  void SaveToStream(TXlsByteSink& stream);
  // Bytes SaveToStream writes (0 without a tree).
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] bool HasTree() const { return m_root != nullptr; }

  // ---- images (index from 0; an index at or above DrawingCount fails an assertion with
  // "Index out of range") ----
  [[nodiscard]] std::size_t DrawingCount() const;
  [[nodiscard]] TClientAnchor GetAnchor(std::size_t index) const;
  void SetAnchor(std::size_t index, const TClientAnchor& anchor, const TSheetMeasure* sheet);
  void GetPicture(std::size_t index, TXlsByteSink& stream, TXlsPictureType& type) const;
  [[nodiscard]] std::string GetDrawingName(std::size_t index) const;
  [[nodiscard]] std::uint16_t GetDrawingRow(std::size_t index) const;
  // Other bytes for the image; empty bytes give the blank picture.
  void AssignPicture(std::size_t index, std::span<const std::uint8_t> data, TXlsPictureType type);
  void ClearPicture(std::size_t index);
  void DeleteImage(std::size_t index);
  // A picture shape. Placement 0 moves and sizes with the cells, 2 neither moves nor sizes,
  // anything else moves without sizing; the corners are the 0-based ones of Properties.
  // The drawing group must have its picture store (EnsureDrawingGroup).
  void AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TSheetMeasure* sheet,
                std::int32_t placement, const TImageProperties& properties);

  // ---- comment boxes and autofilter drop-downs ----
  // A comment box anchored by the eight values of Properties; returns its client data.
  TEscherClientDataRecord* AddComment(const TImageProperties& properties, const TSheetMeasure* sheet);
  void AddAutoFilter(std::int32_t row, std::int32_t firstCol, std::int32_t lastCol, const TSheetMeasure* sheet);
  void RemoveAutoFilter();
  // The client data record with that object id, or none.
  [[nodiscard]] TEscherClientDataRecord* FindObjId(std::uint16_t id) const;
  // Every client data record by object id (the first of equal ids), for linking many notes.
  [[nodiscard]] std::unordered_map<std::uint16_t, TEscherClientDataRecord*> ObjIdIndex() const;

  // ---- rows and columns ----
  // Rows or columns inserted (negative counts: deleted) on sheet SheetInfo.InsSheet.
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetMeasure* sheet,
                       const TSheetInfo& sheetInfo, std::int32_t colCount, std::int32_t colPos);
  // Objects that move and size with the cells and lie inside the deleted block go; the
  // others move up (left) or keep their place by their placement.
  void DeleteRows(std::int32_t rowPos, std::int32_t count, const TSheetMeasure* sheet, const TSheetInfo& sheetInfo);
  void DeleteCols(std::int32_t colPos, std::int32_t count, const TSheetMeasure* sheet, const TSheetInfo& sheetInfo);
  // Makes room for RowCopies copies of rows FirstRow to LastRow at DestRow (and ColCopies of
  // the columns at DestCol) and copies the objects inside the block into each copy.
  void InsertAndCopyRange(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstCol, std::int32_t lastCol,
                          std::int32_t destRow, std::int32_t destCol, std::int32_t rowCopies,
                          std::int32_t colCopies, const TSheetMeasure* sheet, const TSheetInfo& sheetInfo);
  // The formulas of embedded charts follow a sheet copy.
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo);
  // Measures (restores) the place of every object against the sheet's sizes; the sheet
  // restores after its column widths or row heights changed.
  void SaveAnchorPositions(const TSheetMeasure* sheet);
  void RestoreAnchorPositions(const TSheetMeasure* sheet);

  // ---- single objects, for the notes ----
  // The container of Record's object that lies directly in the patriarch (raises "Error
  // loading Escher record" without a patriarch or outside it).
  [[nodiscard]] static TEscherContainerRecord* TopLevelShape(const TEscherRecord& record);
  // Frees Record's object (its top-level shape container).
  static void RemoveShape(const TEscherRecord& record);
  // Copies the object of a client data record into the patriarch, moved by the offsets;
  // returns the copy's client data record.
  static TEscherClientDataRecord* CopyShape(TEscherClientDataRecord& record, std::int32_t rowOffset,
                                            std::int32_t colOffset, const TSheetMeasure* sheet);

  [[nodiscard]] TEscherDwgCache& DwgCache() { return m_cache; }
  [[nodiscard]] const TEscherDwgCache& DwgCache() const { return m_cache; }
  [[nodiscard]] TEscherRecord* Root() const { return m_root.get(); }
  [[nodiscard]] TEscherDrawingGroup* DrawingGroup() const;

private:
  [[nodiscard]] TEscherDrawingGroup& RequireDrawingGroup() const;
  [[nodiscard]] TEscherOPTRecord* Image(std::size_t index) const;
  // The tree of a sheet that had no objects: drawing container, Dg, patriarch group with
  // its group shape.
  void EnsureTree();
  [[nodiscard]] TEscherContainerRecord& Patriarch() const;
  // A shape container with an Sp of a new id, added to the patriarch by the caller.
  [[nodiscard]] std::unique_ptr<TEscherContainerRecord> NewShape(std::uint16_t shapeType);
  void AddToPatriarch(std::unique_ptr<TEscherContainerRecord> shape);
  // Frees the top-level objects of the given records in one pass.
  void RemoveShapes(const std::vector<const TEscherRecord*>& records);
  void CopyBlock(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol, std::int32_t firstCol,
                 std::int32_t rowOffset, std::int32_t colOffset, const TSheetMeasure* sheet);

  TEscherDrawingGroup* m_group;
  TSST* m_sst;
  std::unique_ptr<TEscherRecord> m_root;
  TEscherDwgCache m_cache;
};

// The 54-byte blank device-independent bitmap used for pictures given without bytes.
[[nodiscard]] std::span<const std::uint8_t> BlankPicture();

} // namespace foliant
