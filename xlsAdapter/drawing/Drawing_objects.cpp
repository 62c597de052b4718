// The drawing's objects: pictures, comment boxes and autofilter drop-downs made, changed,
// read and removed.

#include "xlsAdapter/drawing/Drawing.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/client/MsObj.h"
#include "xlsAdapter/drawing/client/TXO.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"
#include "xlsAdapter/drawing/escher/EscherOPTRecord.h"
#include "xlsAdapter/drawing/escher/EscherSPRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpgrContainerRecord.h"

#include <array>
#include <unordered_set>
#include <vector>

namespace foliant {
namespace {

// Shape types for the Sp records: the patriarch's group shape, pictures, autofilter drop-downs and
// comment boxes; kObjectShapeFlags goes on every shape NewShape makes.
constexpr std::uint16_t kPatriarchShape = 0x0002;
constexpr std::uint16_t kPictureShape = 0x04B2;
constexpr std::uint16_t kDropDownShape = 0x0C92;
constexpr std::uint16_t kCommentShape = 0x0CA2;
constexpr std::uint32_t kObjectShapeFlags = 0x00000A00;

// A 1 x 1 monochrome bitmap: the 40-byte information header, white and black, six zeros.
constexpr std::array<std::uint8_t, 54> kBlankPicture = {
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x0B, 0, 0, 0x12, 0x0B, 0, 0,
    0,  0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The placement becomes Flag and the eight properties fill the corners in TClientAnchor's field
// order; each value keeps only its low 16 bits, so 70000 becomes 4464.
TClientAnchor AnchorFromProperties(std::uint16_t placement, const TImageProperties& p) {
  const auto low = [](std::int32_t value) { return static_cast<std::uint16_t>(value); };
  return TClientAnchor{placement,         low(p.FirstColumn), low(p.FirstColumnOffset), low(p.FirstRow),
                       low(p.FirstRowOffset), low(p.LastColumn), low(p.LastColumnOffset), low(p.LastRow),
                       low(p.LastRowOffset)};
}

// Maps the AddImage placement to anchor flag bits: 0 gives 0 (move and size), 2 gives 3 (neither),
// and 1, 5 or -1 give 2 (move without sizing).
std::uint16_t PicturePlacement(std::int32_t placement) {
  if (placement == 0) {
    return 0;
  }
  return placement == 2 ? 3 : 2;
}

} // namespace

// The span covers a namespace-scope array, so it stays valid for the whole program.
std::span<const std::uint8_t> BlankPicture() { return kBlankPicture; }

// Returns at once when a tree with caches exists. Otherwise the Dgg must be there to hand out a
// drawing id and a first shape id, and Clear drops any partial state before the fresh tree is
// built.
void TDrawing::EnsureTree() {
  if (m_root && m_cache.AnchorCache) {
    return;
  }
  TEscherDrawingGroup& group = RequireDrawingGroup();
  TEscherDwgGroupCache* groupCache = group.GetRecordCache();
  if (groupCache->Dgg == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  Clear();
  m_cache.CreateCaches();
  std::uint32_t drawingId = 0;
  std::uint32_t firstShapeId = 0;
  groupCache->Dgg->NewDrawing(drawingId, firstShapeId);
  auto root = TEscherPlainContainerRecord::CreateNew(EscherType::DgContainer, groupCache, &m_cache, nullptr);
  // The Dg record is created before m_cache.Dg is used below; Clear left that pointer null.
  root->Children().Add(TEscherDgRecord::CreateNew(0, drawingId, firstShapeId, groupCache, &m_cache, root.get()));
  auto patriarch = TEscherSpgrContainerRecord::CreateNew(groupCache, &m_cache, root.get());
  auto groupShape = TEscherSpContainerRecord::CreateNew(groupCache, &m_cache, patriarch.get());
  // The group shape holds a 16-byte zeroed Spgr record and an Sp record with the patriarch shape
  // type and its own new shape id.
  groupShape->Children().Add(TEscherPlainDataRecord::CreateNew(0x0001, EscherType::Spgr, TRecordData(16, 0),
                                                               groupCache, &m_cache, groupShape.get()));
  const std::uint32_t shapeId = m_cache.Dg->NewShape();
  groupShape->Children().Add(
      TEscherSPRecord::CreateNew(kPatriarchShape, 0x00000005, shapeId, groupCache, &m_cache, groupShape.get()));
  patriarch->Children().Add(std::move(groupShape));
  root->Children().Add(std::move(patriarch));
  m_root = std::move(root);
}

// Raises when the cache has no patriarch, as with a drawing that has no tree.
TEscherContainerRecord& TDrawing::Patriarch() const {
  if (m_cache.Patriarch == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  return *m_cache.Patriarch;
}

// Checks the patriarch and the Dg before building anything, so a failure leaves the tree
// unchanged; the container names the patriarch as its parent but stays detached until
// AddToPatriarch.
std::unique_ptr<TEscherContainerRecord> TDrawing::NewShape(std::uint16_t shapeType) {
  TEscherContainerRecord& patriarch = Patriarch();
  if (m_cache.Dg == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  TEscherDwgGroupCache* groupCache = RequireDrawingGroup().GetRecordCache();
  auto shape = TEscherSpContainerRecord::CreateNew(groupCache, &m_cache, &patriarch);
  const std::uint32_t id = m_cache.Dg->NewShape();
  shape->Children().Add(
      TEscherSPRecord::CreateNew(shapeType, kObjectShapeFlags, id, groupCache, &m_cache, shape.get()));
  return shape;
}

void TDrawing::AddToPatriarch(std::unique_ptr<TEscherContainerRecord> shape) {
  Patriarch().Children().Add(std::move(shape));
}

// Empty data becomes the blank bitmap, with its type forced to Dib. EnsureTree must precede
// NewShape, which needs the patriarch and the Dg. The children go in as picture properties,
// anchor, then client data with a new picture object made with MaxObjId.
void TDrawing::AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TSheetMeasure* sheet,
                        std::int32_t placement, const TImageProperties& properties) {
  if (data.empty()) {
    data = BlankPicture();
    type = TXlsPictureType::Dib;
  }
  EnsureTree();
  TEscherDwgGroupCache* groupCache = RequireDrawingGroup().GetRecordCache();
  auto shape = NewShape(kPictureShape);
  shape->Children().Add(
      TEscherOPTRecord::CreatePicture(data, properties.FileName, type, groupCache, &m_cache, shape.get()));
  shape->Children().Add(TEscherClientAnchorRecord::CreateNew(
      AnchorFromProperties(PicturePlacement(placement), properties), sheet, groupCache, &m_cache, shape.get()));
  shape->Children().Add(TEscherClientDataRecord::CreateNew(TMsObj::CreateEmptyPicture(m_cache.MaxObjId), groupCache,
                                                           &m_cache, shape.get()));
  AddToPatriarch(std::move(shape));
}

// Comment boxes use placement 3, so they neither move nor size with the cells. The returned
// pointer is taken before the client data moves into the shape, which owns it afterwards; the text
// box record with an empty TXO follows the client data.
TEscherClientDataRecord* TDrawing::AddComment(const TImageProperties& properties, const TSheetMeasure* sheet) {
  RequireDrawingGroup().EnsureDrawingGroup();
  EnsureTree();
  TEscherDwgGroupCache* groupCache = m_group->GetRecordCache();
  auto shape = NewShape(kCommentShape);
  shape->Children().Add(TEscherOPTRecord::CreateComment(groupCache, &m_cache, shape.get()));
  shape->Children().Add(TEscherClientAnchorRecord::CreateNew(AnchorFromProperties(3, properties), sheet, groupCache,
                                                             &m_cache, shape.get()));
  auto clientData =
      TEscherClientDataRecord::CreateNew(TMsObj::CreateEmptyNote(m_cache.MaxObjId), groupCache, &m_cache, shape.get());
  TEscherClientDataRecord* result = clientData.get();
  shape->Children().Add(std::move(clientData));
  shape->Children().Add(TEscherClientTextBoxRecord::CreateNew(TTXO::CreateEmpty(), groupCache, &m_cache, shape.get()));
  AddToPatriarch(std::move(shape));
  return result;
}

// Makes one drop-down per column, each anchored with flag 1 (moves, keeps its size) from its
// cell's top-left to the top-left of the next row and column; col 3, row 0 spans columns 3 to 4
// and rows 0 to 1. A firstCol above lastCol makes nothing, not even the tree.
void TDrawing::AddAutoFilter(std::int32_t row, std::int32_t firstCol, std::int32_t lastCol,
                             const TSheetMeasure* sheet) {
  for (std::int32_t col = firstCol; col <= lastCol; ++col) {
    RequireDrawingGroup().EnsureDrawingGroup();
    EnsureTree();
    TEscherDwgGroupCache* groupCache = m_group->GetRecordCache();
    auto shape = NewShape(kDropDownShape);
    shape->Children().Add(TEscherOPTRecord::CreateAutoFilter(groupCache, &m_cache, shape.get()));
    const TClientAnchor anchor{1,
                               static_cast<std::uint16_t>(col),
                               0,
                               static_cast<std::uint16_t>(row),
                               0,
                               static_cast<std::uint16_t>(col + 1),
                               0,
                               static_cast<std::uint16_t>(row + 1),
                               0};
    shape->Children().Add(TEscherClientAnchorRecord::CreateNew(anchor, sheet, groupCache, &m_cache, shape.get()));
    shape->Children().Add(TEscherClientDataRecord::CreateNew(TMsObj::CreateEmptyAutoFilter(m_cache.MaxObjId),
                                                             groupCache, &m_cache, shape.get()));
    AddToPatriarch(std::move(shape));
  }
}

// Empty input returns before Patriarch(), so it never raises on a drawing without a tree. Mapping
// to top-level shapes folds the records of one object into one container, and all go in one
// RemoveAll while the batch on m_cache is alive.
void TDrawing::RemoveShapes(const std::vector<const TEscherRecord*>& records) {
  if (records.empty()) {
    return;
  }
  TEscherContainerRecord& patriarch = Patriarch();
  std::unordered_set<const TEscherRecord*> shapes;
  for (const TEscherRecord* record : records) {
    shapes.insert(TopLevelShape(*record));
  }
  TEscherCacheBatch batch(m_cache);
  patriarch.Children().RemoveAll(shapes);
}

// Patriarch() raises when there are caches but no patriarch, even if no drop-down exists.
// Drop-downs are gathered first and removed afterwards, so ObjCache's list is not changed during
// the walk.
void TDrawing::RemoveAutoFilter() {
  if (!m_cache.ObjCache) {
    return;
  }
  (void)Patriarch();
  std::vector<const TEscherRecord*> dropDowns;
  for (TEscherClientDataRecord* record : m_cache.ObjCache->All()) {
    const auto* object = dynamic_cast<const TMsObj*>(record->ClientData());
    if (object != nullptr && object->IsAutoFilter()) {
      dropDowns.push_back(record);
    }
  }
  RemoveShapes(dropDowns);
}

// Counts the picture properties records in OPTCache; 0 without caches.
std::size_t TDrawing::DrawingCount() const { return m_cache.OPTCache ? m_cache.OPTCache->Count() : 0; }

// Any index at or above DrawingCount throws, so every index throws on a drawing without pictures.
TEscherOPTRecord* TDrawing::Image(std::size_t index) const {
  if (index >= DrawingCount()) {
    throw EExcelException("Index out of range");
  }
  return m_cache.OPTCache->Items(index);
}

TClientAnchor TDrawing::GetAnchor(std::size_t index) const { return Image(index)->GetAnchor(); }

void TDrawing::SetAnchor(std::size_t index, const TClientAnchor& anchor, const TSheetMeasure* sheet) {
  Image(index)->SetAnchor(anchor, sheet);
}

void TDrawing::GetPicture(std::size_t index, TXlsByteSink& stream, TXlsPictureType& type) const {
  Image(index)->GetPicture(stream, type);
}

std::string TDrawing::GetDrawingName(std::size_t index) const { return Image(index)->ShapeName(); }

std::uint16_t TDrawing::GetDrawingRow(std::size_t index) const { return Image(index)->GetRow(); }

// Empty data takes the ClearPicture path, replacing the picture with the blank bitmap.
void TDrawing::AssignPicture(std::size_t index, std::span<const std::uint8_t> data, TXlsPictureType type) {
  if (data.empty()) {
    ClearPicture(index);
    return;
  }
  Image(index)->ChangePicture(data, type);
}

void TDrawing::ClearPicture(std::size_t index) { Image(index)->ChangePicture(BlankPicture(), TXlsPictureType::Dib); }

// Removes the image's whole top-level shape with everything in it, not just its properties record.
void TDrawing::DeleteImage(std::size_t index) {
  const TEscherRecord* image = Image(index);
  RemoveShapes({image});
}

} // namespace foliant
