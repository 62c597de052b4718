/*
 * Builds and carries a drawing object's OBJ record together with the records that travel with it.
 * New objects come from fixed byte templates through FromTemplate, which takes the next id from
 * the caller's counter. Loaded objects come from the stream: a chart OBJ pulls in the BOF-led
 * chart substream after it, and a picture OBJ pulls in an IMDATA record if one comes next.
 * ScanSubRecords sets the OLE flag that makes Clone raise. SaveToStream writes the OBJ, then
 * IMDATA, then the chart, and TotalSize sums those same three parts.
 */
#include "xlsAdapter/drawing/client/MsObj.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/chart/ChartSubstream.h"
#include "xlsAdapter/records/RecordFactory.h"
#include "xlsAdapter/records/SectionRecords.h"

namespace foliant {
namespace {

constexpr std::uint16_t kCommonObjectData = 0x0015;
constexpr std::uint16_t kPictureFormulaData = 0x0009;
constexpr std::uint16_t kChartKind = 5;
constexpr std::uint16_t kPictureKind = 8;
constexpr std::uint16_t kImDataRecordId = 0x007F;
// The OBJ data starts with the 4-byte common-data header (id 0x0015, length 18), then the kind
// word at 4, so the object id word sits at bytes 6 and 7.
constexpr std::size_t kIdOffset = 6;

// Appends one OBJ sub-record: id, length field, bytes.
void AddSubRecord(TRecordData& data, std::uint16_t id, std::uint16_t lengthField, std::initializer_list<std::uint8_t> bytes) {
  // The length field is written as given and is not derived from the byte list.
  AppendWord(data, id);
  AppendWord(data, lengthField);
  data.insert(data.end(), bytes);
}

// The common object data: kind, id 1 (renumbered at creation), flags, 12 reserved bytes.
void AddCommonObjectData(TRecordData& data, std::uint16_t kind, std::uint16_t flags) {
  // Only the low byte of the kind is stored and the high byte is always 0. Every kind passed here
  // is below 256.
  AddSubRecord(data, kCommonObjectData, 18,
               {static_cast<std::uint8_t>(kind), 0, 1, 0, static_cast<std::uint8_t>(flags),
                static_cast<std::uint8_t>(flags >> 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// Kind 8, then sub-records 0x0007 and 0x0008 of 2 bytes each, then the 0x0000 end sub-record, at
// which ScanSubRecords stops.
TRecordData PictureTemplate() {
  TRecordData data;
  AddCommonObjectData(data, kPictureKind, 0x6011);
  AddSubRecord(data, 0x0007, 2, {0xFF, 0xFF});
  AddSubRecord(data, 0x0008, 2, {0x01, 0x00});
  AddSubRecord(data, 0x0000, 0, {});
  return data;
}

TRecordData NoteTemplate() {
  TRecordData data;
  AddCommonObjectData(data, 25, 0x4011);
  AddSubRecord(data, 0x000D, 22,
               {0x00, 0x12, 0x23, 0x8C, 0x6C, 0x50, 0x8B, 0x4D, 0xA8, 0xC5, 0x7B, 0x64, 0xFF, 0xA8, 0xC5, 0xA3, 0x00,
                0x00, 0x10, 0x00, 0x00, 0x00});
  AddSubRecord(data, 0x0000, 0, {});
  return data;
}

TRecordData AutoFilterTemplate() {
  TRecordData data;
  // Offsets in the 70-byte result: common data at 0, the 0x000C sub-record at 22, the 0x0013
  // sub-record at 46, and the end sub-record at 66.
  AddCommonObjectData(data, 20, 0x2101);
  AddSubRecord(data, 0x000C, 20, {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 1, 0, 10, 0, 0, 0, 16, 0, 1, 0});
  // The length field of this sub-record is not its real length; the drop-down is written
  // that way.
  AddSubRecord(data, 0x0013, 0x1FEE,
               {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x03, 0x00, 0x00, 0x02, 0x00, 0x08, 0x00, 0x6C, 0x00});
  AddSubRecord(data, 0x0000, 0, {});
  return data;
}

} // namespace

TMsObj::TMsObj() = default;
TMsObj::~TMsObj() = default;

// The counter is incremented before it is written as the id, so a counter at 4 gives the object id
// 5 and leaves the counter at 5.
std::unique_ptr<TMsObj> TMsObj::FromTemplate(TRecordData data, std::uint16_t& maxObjId) {
  auto object = std::make_unique<TMsObj>();
  object->m_obj = std::make_unique<TObjRecord>(kObjRecordId, std::move(data));
  object->RenumberId(maxObjId);
  return object;
}

std::unique_ptr<TMsObj> TMsObj::CreateEmptyPicture(std::uint16_t& maxObjId) {
  return FromTemplate(PictureTemplate(), maxObjId);
}

std::unique_ptr<TMsObj> TMsObj::CreateEmptyNote(std::uint16_t& maxObjId) { return FromTemplate(NoteTemplate(), maxObjId); }

std::unique_ptr<TMsObj> TMsObj::CreateEmptyAutoFilter(std::uint16_t& maxObjId) {
  return FromTemplate(AutoFilterTemplate(), maxObjId);
}

bool TMsObj::IsAutoFilter() const {
  if (!m_obj) {
    return false;
  }
  const TRecordData& data = m_obj->Data();
  // Matches the 70-byte autofilter template exactly: the sub-record ids at 0, 22 and 46, then
  // bytes 6 and 7 of the 0x0013 payload (50 + 6 = 56 and 57), which hold 1 and 3.
  return data.size() == 70 && data[0] == 0x15 && data[22] == 0x0C && data[46] == 0x13 && data[56] == 1 &&
         data[57] == 3;
}

std::uint16_t TMsObj::GetId() const {
  // Yields 0 when there is no OBJ record or its data is shorter than 8 bytes; SetId ignores such
  // objects in the same way.
  return m_obj && m_obj->Data().size() >= kIdOffset + 2 ? m_obj->GetWord(kIdOffset) : 0;
}

void TMsObj::SetId(std::uint16_t id) {
  if (m_obj && m_obj->Data().size() >= kIdOffset + 2) {
    m_obj->SetWord(kIdOffset, id);
  }
}

void TMsObj::RenumberId(std::uint16_t& counter) {
  ++counter;
  SetId(counter);
}

// m_hasOleData is left as it was.
void TMsObj::Clear() {
  m_obj.reset();
  m_chart.reset();
  m_imData.reset();
  m_trailingContinue.reset();
}

// Raises before anything is copied. The copy takes the OBJ, the chart and the IMDATA record, but
// not the trailing CONTINUE.
std::unique_ptr<TBaseClientData> TMsObj::Clone() const {
  if (m_hasOleData) {
    RaiseXls(TXlsMessage::CantCopyOleObjects);
  }
  auto copy = std::make_unique<TMsObj>();
  if (m_obj) {
    copy->m_obj = std::make_unique<TObjRecord>(*m_obj);
  }
  if (m_chart) {
    copy->m_chart = m_chart->Clone();
  }
  copy->m_imData = SafeCloneRecord(m_imData.get());
  return copy;
}

void TMsObj::ScanSubRecords() {
  // Expects m_obj to be set, as it is when LoadFromStream calls this. Walks the sub-records by
  // their 4-byte id/length headers.
  const TRecordData& data = m_obj->Data();
  std::size_t position = 0;
  while (position + 4 <= data.size()) {
    const std::uint16_t id = GetWord(data, position);
    const std::size_t length = GetWord(data, position + 2);
    // Tested before the bounds check, so a 0x0009 header whose length runs past the data still
    // marks the object as holding OLE data.
    if (id == kPictureFormulaData) {
      m_hasOleData = true;
    }
    // Stops at the end sub-record (id 0) or at a length that overruns. The autofilter's 0x0013
    // length of 0x1FEE ends the walk this way.
    if (id == 0 || position + 4 + length > data.size()) {
      break;
    }
    position += 4 + length;
  }
}

void TMsObj::LoadFromStream(TXlsByteSource& stream, TRecordHeader& nextHeader, std::unique_ptr<TBaseRecord> record,
                            TSST* sst) {
  auto* obj = dynamic_cast<TObjRecord*>(record.get());
  if (obj == nullptr) {
    RaiseXls(TXlsMessage::UnsupportedDrawingRecord);
  }
  // Ownership passes from the incoming pointer to m_obj; releasing first keeps the record from
  // being freed by both.
  record.release();
  m_obj.reset(obj);
  // The object kind is only trusted when the first sub-record is the common object data.
  const bool commonData = obj->FirstSubRecordId() == kCommonObjectData;
  if (commonData && obj->ObjectKind() == kChartKind) {
    // The chart substream must open with BOF; its loading advances nextHeader past the chart.
    std::unique_ptr<TBaseRecord> bof = CreateRecordFromStream(stream, nextHeader);
    if (dynamic_cast<TBOFRecord*>(bof.get()) == nullptr) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    m_chart = std::make_unique<TChartSubstream>();
    m_chart->LoadFromStream(stream, nextHeader, std::move(bof), sst);
  } else if (commonData && obj->ObjectKind() == kPictureKind && nextHeader.Id == kImDataRecordId) {
    m_imData = CreateRecordFromStream(stream, nextHeader);
  }
  ScanSubRecords();
  // Detached so that SaveToStream does not write it with the OBJ. When the OBJ has none, a chart's
  // trailing CONTINUE is used instead.
  m_trailingContinue = m_obj->DetachContinue();
  if (m_chart && !m_trailingContinue) {
    m_trailingContinue = m_chart->TakeTrailingContinue();
  }
}

void TMsObj::SaveToStream(TXlsByteSink& stream) {
  if (!m_obj) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_obj->SaveToStream(stream);
  if (m_imData) {
    m_imData->SaveToStream(stream);
  }
  if (m_chart) {
    m_chart->SaveToStream(stream);
  }
}

std::int64_t TMsObj::TotalSize() const {
  if (!m_obj) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  return m_obj->TotalSize() + (m_imData ? m_imData->TotalSize() : 0) + (m_chart ? m_chart->TotalSize() : 0);
}

// Only the chart's records are shifted; the OBJ and IMDATA bytes stay unchanged.
void TMsObj::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  if (m_chart) {
    m_chart->Records().AdjustForCopy(rowOffset, colOffset);
  }
}

void TMsObj::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                             std::int32_t colCount, std::int32_t colPos) {
  if (m_chart) {
    m_chart->Records().AdjustForInsert(rowPos, rowCount, sheetInfo, colCount, colPos);
  }
}

void TMsObj::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  if (m_chart) {
    m_chart->Records().AdjustForSheetCopy(sheetInfo);
  }
}

// Accepts any OBJ record, whatever its kind.
bool TMsObj::TakesRecord(const TBaseRecord& record) const { return dynamic_cast<const TObjRecord*>(&record) != nullptr; }

} // namespace foliant
