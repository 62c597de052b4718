#pragma once
// Building record streams by hand for the record tests.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace foliant::xlstest {

inline void AppendRecord(TRecordData& stream, std::uint16_t id, const TRecordData& data) {
  AppendWord(stream, id);
  AppendWord(stream, static_cast<std::uint16_t>(data.size()));
  stream.insert(stream.end(), data.begin(), data.end());
}

inline TRecordData Words(std::initializer_list<std::uint16_t> values) {
  TRecordData out;
  for (const auto v : values) {
    AppendWord(out, v);
  }
  return out;
}

// Reads every record of a stream through the factory until the EOF header.
inline std::vector<std::unique_ptr<TBaseRecord>> ReadRecords(const TRecordData& bytes,
                                                             const TRecordFactory& factory = TRecordFactory::Standard()) {
  TMemoryByteSource source(bytes);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  std::vector<std::unique_ptr<TBaseRecord>> records;
  while (true) {
    const bool last = header.Id == kEofRecordId;
    records.push_back(CreateRecordFromStream(source, header, factory));
    if (last) {
      break;
    }
  }
  return records;
}

inline TRecordData Saved(TBaseRecord& record) {
  TMemoryByteSink sink;
  record.SaveToStream(sink);
  return sink.Bytes();
}

// Damages a stream the way the fuzz tests do: one to six bytes overwritten (a third of
// them with 0xFF), and one time in four the stream cut short.
inline void CorruptBytes(TRecordData& bytes, std::mt19937& random) {
  const int flips = 1 + static_cast<int>(random() % 6);
  for (int k = 0; k < flips; ++k) {
    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
  }
  if (random() % 4 == 0) {
    bytes.resize(random() % bytes.size());
  }
}

} // namespace foliant::xlstest
