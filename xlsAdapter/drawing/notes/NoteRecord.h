#pragma once
// A cell comment: the NOTE record (0x001C) names the cell and the object id of a comment
// box in the sheet's drawing, whose text box holds the text. The note moves and is copied
// with its cell, taking its box along; freeing the note frees its box.

#include "xlsAdapter/records/BaseRowColRecord.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace foliant {

class TDrawing;
class TEscherClientDataRecord;
class TSheetMeasure;
struct TClientDataLink;
struct TImageProperties;

inline constexpr std::uint16_t kNoteRecordId = 0x001C;

class TNoteRecord final : public TBaseRowColRecord {
public:
  TNoteRecord(std::uint16_t id, TRecordData data);
  // The copy refers to the same box until it is moved by offsets (then it gets its own).
  TNoteRecord(const TNoteRecord& other);
  // Frees the box of a note that owns one (nothing when the drawing has gone first).
  ~TNoteRecord() override;

  // A new note at (Row, Col) with its comment box anchored by Properties and holding Text.
  // A row outside 0-65535 or a column outside 0-255 raises "The index "%d" of the property
  // "%s" is not in the range %d-%d".
  [[nodiscard]] static std::unique_ptr<TNoteRecord> CreateFromData(std::int32_t row, std::int32_t col,
                                                                   TDrawing& drawing,
                                                                   const TImageProperties& properties,
                                                                   const TSheetMeasure* sheet, std::string_view text);

  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  // The cell moves; the box moves with the cells, keeping its size in rows and columns.
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo) override;
  // The box is copied with the offsets and becomes this note's; then the cell moves.
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) override;

  // The box with the note's object id (none when no object has it).
  void LinkDrawing(const TDrawing& drawing);
  void LinkDrawing(const std::unordered_map<std::uint16_t, TEscherClientDataRecord*>& objects);
  [[nodiscard]] TEscherClientDataRecord* Dwg() const;
  [[nodiscard]] std::uint16_t ObjectId() const;
  // The box's text (empty without a box); setting it does nothing without one.
  [[nodiscard]] std::string GetText() const;
  void SetText(std::string_view text);
  // Frees the box now (raises "Error loading Escher record" when the drawing has no
  // patriarch); the note then has none.
  void RemoveBox();

private:
  void Link(TEscherClientDataRecord* record);

  std::shared_ptr<TClientDataLink> m_dwg;
};

} // namespace foliant
