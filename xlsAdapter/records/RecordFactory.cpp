/*
 * Turns the bytes of a workbook stream into record objects. ReadRecordHeader fetches an id and
 * size; CreateRecordFromStream reads the data and builds the object through a TRecordFactory map,
 * which falls back to TBaseRecord. It then reads one header ahead to gather CONTINUE records and
 * the follower records checked by FollowerRule. On return, the caller's header always holds the
 * next header not yet consumed, and load loops run on it.
 */
#include "xlsAdapter/records/RecordFactory.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/records/BaseRecord.h"

namespace foliant {
namespace {

// Ids of the records that may directly follow another record and are checked against that record's
// FollowerRule.
constexpr std::uint16_t kArrayId = 0x0221;
constexpr std::uint16_t kTableId = 0x0236;
constexpr std::uint16_t kScreenTipId = 0x0800;
constexpr std::uint16_t kStringId = 0x0207;

// Each CONTINUE hangs from the previous CONTINUE, not from the record, forming the chain that
// Continue() walks. The loop stops at the first other id, leaving that header in Header.
void AttachContinueChain(TXlsByteSource& stream, TRecordHeader& header, TBaseRecord& record) {
  TBaseRecord* tail = &record;
  while (header.Id == kContinueRecordId) {
    TRecordData data(header.Size);
    stream.ReadData(data.data(), data.size());
    auto part = std::make_unique<TContinueRecord>(kContinueRecordId, std::move(data));
    TBaseRecord* added = part.get();
    tail->AddContinue(std::move(part));
    tail = added;
    ReadRecordHeader(stream, header);
  }
}

} // namespace

void TRecordFactory::Register(std::uint16_t id, TRecordCreator creator) { m_creators[id] = std::move(creator); }

// A missing id is not an error: the data is kept in a plain TBaseRecord.
std::unique_ptr<TBaseRecord> TRecordFactory::Create(std::uint16_t id, TRecordData data) const {
  const auto found = m_creators.find(id);
  if (found == m_creators.end()) {
    return std::make_unique<TBaseRecord>(id, std::move(data));
  }
  return found->second(id, std::move(data));
}

const TRecordFactory& TRecordFactory::Standard() {
  // Built once, on the first call; a later Register on another factory does not affect it.
  static const TRecordFactory factory = [] {
    TRecordFactory f;
    RegisterStandardRecordClasses(f);
    return f;
  }();
  return factory;
}

void ReadRecordHeader(TXlsByteSource& stream, TRecordHeader& header) {
  const std::uint64_t size = stream.GetSize();
  const std::uint64_t position = stream.GetPosition();
  // The first test keeps the unsigned subtraction from wrapping when the position is already past
  // the end.
  if (position > size || size - position < kRecordHeaderSize) {
    header = TRecordHeader{kEofRecordId, 0};
    return;
  }
  std::uint8_t bytes[kRecordHeaderSize];
  stream.ReadData(bytes, sizeof bytes);
  // Both header fields are little-endian 16-bit words.
  header.Id = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  header.Size = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
}

std::unique_ptr<TBaseRecord> CreateRecordFromStream(TXlsByteSource& stream, TRecordHeader& header,
                                                    const TRecordFactory& factory) {
  TRecordData data(header.Size);
  if (!data.empty()) {
    stream.ReadData(data.data(), data.size());
  }
  std::unique_ptr<TBaseRecord> record = factory.Create(header.Id, std::move(data));
  // This read-ahead is what lets CONTINUE records and followers be seen before the record is
  // returned.
  ReadRecordHeader(stream, header);
  AttachContinueChain(stream, header, *record);

  switch (header.Id) {
    case kTableId:
    case kArrayId:
    case kScreenTipId:
      if (record->FollowerRule(header.Id) != TFollowerRule::Attach) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      // The follower is read by the same function, so its own CONTINUE chain is attached and
      // Header ends up past it.
      record->AttachFollower(CreateRecordFromStream(stream, header, factory));
      break;
    case kStringId:
      // The STRING header stays in Header, so the caller's loop reads that record next as its own
      // object.
      if (record->FollowerRule(header.Id) != TFollowerRule::LeaveInStream) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      break;
    default:
      break;
  }
  return record;
}

} // namespace foliant
