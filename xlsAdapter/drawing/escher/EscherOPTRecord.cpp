/*
 * Handles shape property (OPT) records. The data is a run of 6-byte entries, each a 16-bit id and
 * a 32-bit value, followed by the complex data that flagged entries own in entry order. AfterLoad
 * reads the entries once loading ends, linking blip values to BStore entries and reading the shape
 * name. SaveToStream writes each linked entry's current BlipId back at its recorded offset.
 * m_blips holds reference-counted BSE entries in step with m_blipPositions. A record with a linked
 * picture joins the drawing's OPT cache, and each record attaches itself to its parent shape
 * container.
 */
#include "xlsAdapter/drawing/escher/EscherOPTRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"
#include "xlsAdapter/drawing/picture/BlipFactory.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::size_t kPropertySize = 6;
constexpr std::uint16_t kBlipFlag = 0x4000;
constexpr std::uint16_t kComplexFlag = 0x8000;
constexpr std::uint16_t kShapeNameId = 0x0380;
constexpr std::uint16_t kPictureNameId = 0x0105;

// Length / 2 - 1 UTF-16 characters at Start (the complex data of a text property); empty
// when they lie beyond the data.
std::string ComplexText(const TRecordData& data, std::uint64_t start, std::uint32_t length) {
  // The length counts bytes including a two-byte terminator: 10 bytes give 4 characters, and 0 or
  // 1 give none.
  const std::uint64_t chars = length >= 2 ? length / 2 - 1 : 0;
  if (start + chars * 2 > data.size()) {
    return {};
  }
  std::u16string text;
  for (std::uint64_t k = 0; k < chars; ++k) {
    text += static_cast<char16_t>(GetWord(data, static_cast<std::size_t>(start + 2 * k)));
  }
  return Utf16ToUtf8(text);
}

TEscherSpContainerRecord* ShapeOf(const TEscherRecord& record) {
  // Null when the parent is not a shape container.
  return dynamic_cast<TEscherSpContainerRecord*>(record.Parent());
}

} // namespace

TEscherOPTRecord::TEscherOPTRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                   TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // Attaches to the parent shape container so the shape can find its properties.
  if (auto* shape = ShapeOf(*this)) {
    shape->SetOPT(this);
  }
}

TEscherOPTRecord::~TEscherOPTRecord() {
  // While the whole drawing is being destroyed, the releases and the cache removal are skipped and
  // only the shape link is cleared.
  if (!DrawingDestroying()) {
    // Each release may free its entry; the list is emptied first so nothing refers to it.
    std::vector<TEscherBSERecord*> blips = std::move(m_blips);
    m_blips.clear();
    for (TEscherBSERecord* entry : blips) {
      entry->Release();
    }
    if (DwgCache() != nullptr && DwgCache()->OPTCache) {
      DwgCache()->OPTCache->Remove(this);
    }
  }
  // Clears the shape's pointer only if it still points at this record.
  if (auto* shape = ShapeOf(*this); shape != nullptr && shape->OPT() == this) {
    shape->SetOPT(nullptr);
  }
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateNew(std::uint16_t pre,
                                                              std::initializer_list<TEscherProperty> properties,
                                                              const TRecordData& complexData,
                                                              TEscherDwgGroupCache* groupCache,
                                                              TEscherDwgCache* dwgCache,
                                                              TEscherContainerRecord* parent) {
  auto record =
      std::make_unique<TEscherOPTRecord>(TEscherRecordHeader{pre, EscherType::OPT, 0}, groupCache, dwgCache, parent);
  TRecordData data;
  for (const TEscherProperty& property : properties) {
    // Each entry is 6 bytes: the id word, then the value.
    AppendWord(data, property.Id);
    AppendCardinal(data, property.Value);
  }
  // The complex data follows all entries in the order given, which is the order AfterLoad reads it
  // back.
  data.insert(data.end(), complexData.begin(), complexData.end());
  record->SetData(std::move(data));
  return record;
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreatePicture(std::span<const std::uint8_t> data,
                                                                  const std::string& shapeName, TXlsPictureType type,
                                                                  TEscherDwgGroupCache* groupCache,
                                                                  TEscherDwgCache* dwgCache,
                                                                  TEscherContainerRecord* parent) {
  const std::u16string name = Utf8ToUtf16(shapeName);
  TRecordData complex;
  for (const char16_t c : name) {
    AppendWord(complex, static_cast<std::uint16_t>(c));
  }
  // The terminating zero makes the complex length 2 * (characters + 1), which ComplexText reads
  // back as the same characters.
  AppendWord(complex, 0);
  auto record = CreateNew(0x0043,
                          {{0x4104, 0},
                           {0xC105, static_cast<std::uint32_t>(complex.size())},
                           {0x01BF, 0x00010000},
                           {0x03BF, 0x00080000}},
                          complex, groupCache, dwgCache, parent);
  // Finds an equal entry in the BStore or adds one; this shape then takes its own reference.
  TEscherBSERecord* entry = record->FindOrAddEntry(data, type);
  entry->AddRef();
  record->m_blips.push_back(entry);
  // Offset 2 is the value of the first entry, 0x4104, which has the blip flag set and the complex
  // flag clear.
  record->m_blipPositions.push_back(2);
  // Written now and written again from the entry before each save.
  SetCardinal(record->MutableData(), 2, entry->BlipId());
  record->m_shapeName = shapeName;
  record->EnterOPTCache();
  return record;
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateDrawingGroupDefaults(TEscherDwgGroupCache* groupCache,
                                                                               TEscherDwgCache* dwgCache,
                                                                               TEscherContainerRecord* parent) {
  return CreateNew(0x0033, {{0x00BF, 0x00080008}, {0x0181, 0x08000009}, {0x01C0, 0x08000040}}, {}, groupCache,
                   dwgCache, parent);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateComment(TEscherDwgGroupCache* groupCache,
                                                                  TEscherDwgCache* dwgCache,
                                                                  TEscherContainerRecord* parent) {
  return CreateNew(0x0093,
                   {{0x0080, 0},
                    {0x00BF, 0x00080008},
                    {0x0158, 0},
                    {0x0181, 0x08000050},
                    {0x0183, 0x08000050},
                    {0x01BF, 0x00110010},
                    {0x0201, 0},
                    {0x023F, 0x00030003},
                    {0x03BF, 0x000A0002}},
                   {}, groupCache, dwgCache, parent);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateAutoFilter(TEscherDwgGroupCache* groupCache,
                                                                     TEscherDwgCache* dwgCache,
                                                                     TEscherContainerRecord* parent) {
  return CreateNew(0x0043, {{0x007F, 0x01040104}, {0x00BF, 0x00080008}, {0x01FF, 0x00080000}, {0x03BF, 0x00020000}},
                   {}, groupCache, dwgCache, parent);
}

void TEscherOPTRecord::EnterOPTCache() {
  if (DwgCache() != nullptr && DwgCache()->OPTCache) {
    DwgCache()->OPTCache->Add(this);
  }
}

void TEscherOPTRecord::AfterLoad() {
  // Without an OPT cache no property is read: blips stay unlinked, so their values are saved
  // unchanged, and the shape name is left as it is.
  if (DwgCache() == nullptr || !DwgCache()->OPTCache) {
    return;
  }
  const auto& data = Data();
  // The property count comes from the header instance, not from the data size.
  const std::size_t count = m_header.Instance();
  TEscherBStoreRecord* store = DwgGroupCache() != nullptr ? DwgGroupCache()->BStore : nullptr;
  std::uint64_t complexBefore = 0;
  // The program names its own pictures by their file name (0x0105), not by a shape name;
  // without a shape name that one names the shape, so the name survives a save and load.
  std::string pictureName;
  bool named = false;
  for (std::size_t i = 0; i < count; ++i) {
    // Every entry must fit in the data; complex data is bounded only by ComplexText.
    if ((i + 1) * kPropertySize > data.size()) {
      RaiseXls(TXlsMessage::ErrorLoadingEscher);
    }
    const std::uint16_t id = GetWord(data, i * kPropertySize);
    const std::uint32_t value = GetCardinal(data, i * kPropertySize + 2);
    // Only simple values carrying the blip flag are looked up, and only when a BStore exists.
    if ((id & kBlipFlag) != 0 && (id & kComplexFlag) == 0 && store != nullptr) {
      // A number that names no entry is left as it is and written back unchanged.
      if (TEscherBSERecord* entry = store->EntryByNumber(value)) {
        entry->TrackReference();
        m_blips.push_back(entry);
        m_blipPositions.push_back(i * kPropertySize + 2);
        // Enters the cache once, on the first linked blip.
        if (m_blips.size() == 1) {
          EnterOPTCache();
        }
      }
    }
    // The low 14 bits are the property number with both flags stripped.
    const std::uint16_t property = id & 0x3FFF;
    if (property == kShapeNameId) {
      // This entry's complex data starts after all the entries plus the lengths of earlier complex
      // entries; with 4 entries and one earlier 12-byte value, it starts at 24 + 12 = 36.
      m_shapeName = ComplexText(data, count * kPropertySize + complexBefore, value);
      named = true;
    } else if (property == kPictureNameId && (id & kComplexFlag) != 0) {
      pictureName = ComplexText(data, count * kPropertySize + complexBefore, value);
    }
    if ((id & kComplexFlag) != 0) {
      // Only complex entries move the offset, and they do so in entry order.
      complexBefore += value;
    }
  }
  if (!named) {
    m_shapeName = pictureName;
  }
}

void TEscherOPTRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  // The two lists must have the same length; otherwise LogicalError is raised.
  if (m_blips.size() != m_blipPositions.size()) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  for (std::size_t i = 0; i < m_blips.size(); ++i) {
    // The saved value is each linked entry's current BlipId, not the number that was loaded.
    SetCardinal(MutableData(), m_blipPositions[i], m_blips[i]->BlipId());
  }
  TEscherDataRecord::SaveToStream(stream, breaks);
}

TEscherBSERecord* TEscherOPTRecord::FindOrAddEntry(std::span<const std::uint8_t> data, TXlsPictureType type) const {
  TEscherBStoreRecord* store = DwgGroupCache() != nullptr ? DwgGroupCache()->BStore : nullptr;
  if (store == nullptr) {
    throw EExcelException("BStore can't be nil");
  }
  // A candidate entry is built first and matched by content; if an equal one exists, the candidate
  // is dropped when this function returns.
  auto candidate = CreateBSEFromPicture(data, type, DwgGroupCache(), store->DwgCache(), store);
  if (TEscherBSERecord* found = store->FindEntry(*candidate)) {
    return found;
  }
  // The store takes ownership of the new entry.
  return store->AddEntry(std::move(candidate));
}

std::size_t TEscherOPTRecord::AddBlip(std::span<const std::uint8_t> data, TXlsPictureType type) {
  TEscherBSERecord* entry = FindOrAddEntry(data, type);
  // The caller holds this reference: it is not added to m_blips, so the destructor will not
  // release it. The return value is BlipId - 1, so BlipId 3 returns 2.
  entry->AddRef();
  return entry->BlipId() - 1;
}

void TEscherOPTRecord::RequireOnePicture() const {
  if (m_blips.size() != 1) {
    RaiseXls(TXlsMessage::ErrorProcessingEscher);
  }
}

void TEscherOPTRecord::ChangePicture(std::span<const std::uint8_t> data, TXlsPictureType type) {
  RequireOnePicture();
  // Checked before FindOrAddEntry, so a shape without exactly one picture adds nothing to the
  // store.
  ReplaceBlip(FindOrAddEntry(data, type));
}

void TEscherOPTRecord::ReplaceBlip(TEscherBSERecord* entry) {
  RequireOnePicture();
  TEscherBSERecord* old = m_blips[0];
  // The same entry means nothing changes and no reference moves.
  if (entry == old) {
    return;
  }
  // The new reference is taken before the old one is released; the offset stays the same, and
  // SaveToStream writes the new BlipId there.
  entry->AddRef();
  m_blips[0] = entry;
  old->Release();
}

void TEscherOPTRecord::GetPicture(TXlsByteSink& stream, TXlsPictureType& type) const {
  RequireOnePicture();
  m_blips[0]->GetPicture(stream, type);
}

std::uint16_t TEscherOPTRecord::GetRow() const {
  // Without a patriarch the row is 0, even when the shape has an anchor.
  if (DwgCache() == nullptr || DwgCache()->Patriarch == nullptr) {
    return 0;
  }
  return GetAnchor().Row1;
}

TClientAnchor TEscherOPTRecord::GetAnchor() const {
  const auto* shape = ShapeOf(*this);
  // A shape without a client anchor gives a default TClientAnchor.
  return shape != nullptr && shape->ClientAnchor() != nullptr ? shape->ClientAnchor()->GetAnchor() : TClientAnchor{};
}

void TEscherOPTRecord::SetAnchor(const TClientAnchor& anchor, const TSheetMeasure* sheet) {
  const auto* shape = ShapeOf(*this);
  // Does nothing when there is no shape or no client anchor.
  if (shape != nullptr && shape->ClientAnchor() != nullptr) {
    shape->ClientAnchor()->SetAnchor(anchor, sheet);
  }
}

void TEscherOPTRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherDataRecord::CopyFrom(source, args);
  const auto& original = static_cast<const TEscherOPTRecord&>(source);
  // The base copy has already brought the source's bytes, so these offsets point at the same blip
  // values.
  m_blipPositions = original.m_blipPositions;
  m_shapeName = original.m_shapeName;
  for (TEscherBSERecord* entry : original.m_blips) {
    // Each shared entry gains a reference for the copy, so each record releases its own.
    entry->AddRef();
    m_blips.push_back(entry);
  }
  if (!m_blips.empty()) {
    // Joins the cache only when it shares at least one picture.
    EnterOPTCache();
  }
}

} // namespace foliant
