#pragma once
// Shape properties (OPT, 0xF00B; instance = number of properties): a table of 6-byte
// entries (property id in bits 0-13, bit 14: the value is a picture-store number, bit 15:
// complex, the value is the length of its data after the table) and the complex data.
// In a sheet's drawing the record keeps the store entries it shows and the name of its
// shape, and writes the entries' current numbers when saved.

#include "xlsAdapter/drawing/ClientAnchor.h"
#include "xlsAdapter/drawing/escher/EscherDataRecord.h"
#include "xlsAdapter/drawing/picture/PictureType.h"

#include <string>
#include <vector>

namespace foliant {

class TEscherBSERecord;
class TSheetMeasure;

// One property of a set the program writes: id with its flag bits, and value.
struct TEscherProperty {
  std::uint16_t Id;
  std::uint32_t Value;
};

class TEscherOPTRecord final : public TEscherRecordWithCopy<TEscherOPTRecord, TEscherDataRecord> {
public:
  // Links itself into its shape container.
  TEscherOPTRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                   TEscherContainerRecord* parent);
  // Unless the whole drawing is freed: releases its store entries and leaves the OPT cache.
  ~TEscherOPTRecord() override;

  // A property set (Pre and entries) with optional complex data after the table.
  [[nodiscard]] static std::unique_ptr<TEscherOPTRecord> CreateNew(std::uint16_t pre,
                                                                   std::initializer_list<TEscherProperty> properties,
                                                                   const TRecordData& complexData,
                                                                   TEscherDwgGroupCache* groupCache,
                                                                   TEscherDwgCache* dwgCache,
                                                                   TEscherContainerRecord* parent);
  // The picture set: the store entry for the bytes (added or shared), the shape name and
  // two fixed properties. Without a picture store: assertion "BStore can't be nil".
  [[nodiscard]] static std::unique_ptr<TEscherOPTRecord> CreatePicture(std::span<const std::uint8_t> data,
                                                                       const std::string& shapeName,
                                                                       TXlsPictureType type,
                                                                       TEscherDwgGroupCache* groupCache,
                                                                       TEscherDwgCache* dwgCache,
                                                                       TEscherContainerRecord* parent);
  // The fixed sets of the drawing group, comment boxes and autofilter drop-downs.
  [[nodiscard]] static std::unique_ptr<TEscherOPTRecord> CreateDrawingGroupDefaults(TEscherDwgGroupCache* groupCache,
                                                                                    TEscherDwgCache* dwgCache,
                                                                                    TEscherContainerRecord* parent);
  [[nodiscard]] static std::unique_ptr<TEscherOPTRecord> CreateComment(TEscherDwgGroupCache* groupCache,
                                                                       TEscherDwgCache* dwgCache,
                                                                       TEscherContainerRecord* parent);
  [[nodiscard]] static std::unique_ptr<TEscherOPTRecord> CreateAutoFilter(TEscherDwgGroupCache* groupCache,
                                                                          TEscherDwgCache* dwgCache,
                                                                          TEscherContainerRecord* parent);

  // In a drawing: collects the store entries it refers to and its shape name. A property
  // entry beyond the data raises "Error loading Escher record".
  void AfterLoad() override;
  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;

  // The index in the store of the entry for the bytes (added or shared), with one more
  // reference.
  [[nodiscard]] std::size_t AddBlip(std::span<const std::uint8_t> data, TXlsPictureType type);
  // Shows other bytes: the entry for them replaces the current one.
  void ChangePicture(std::span<const std::uint8_t> data, TXlsPictureType type);
  // Raises "Error processing Escher record" unless the record refers to exactly one
  // picture.
  void ReplaceBlip(TEscherBSERecord* entry);
  void GetPicture(TXlsByteSink& stream, TXlsPictureType& type) const;

  [[nodiscard]] const std::string& ShapeName() const { return m_shapeName; }
  [[nodiscard]] const std::vector<TEscherBSERecord*>& Blips() const { return m_blips; }
  // Through the shape's anchor: its first row (0 without one), the anchor (all zero without
  // one), and setting it (nothing without one).
  [[nodiscard]] std::uint16_t GetRow() const;
  [[nodiscard]] TClientAnchor GetAnchor() const;
  void SetAnchor(const TClientAnchor& anchor, const TSheetMeasure* sheet);

protected:
  // The copy refers to the same entries, each with one more reference.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;

private:
  // The store entry for the bytes: the stored one equal to it, or a new one appended.
  [[nodiscard]] TEscherBSERecord* FindOrAddEntry(std::span<const std::uint8_t> data, TXlsPictureType type) const;
  void RequireOnePicture() const;
  void EnterOPTCache();

  std::vector<TEscherBSERecord*> m_blips;
  std::vector<std::size_t> m_blipPositions;
  std::string m_shapeName;
};

} // namespace foliant
