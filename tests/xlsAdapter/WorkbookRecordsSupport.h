#pragma once
// Workbook streams as lists of records, for tests that change a stream record by record.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace foliant::xlstest {

struct StreamRecord {
  std::uint16_t Id = 0;
  TRecordData Data;
  friend bool operator==(const StreamRecord&, const StreamRecord&) = default;
};
using StreamRecords = std::vector<StreamRecord>;

inline void PrintTo(const StreamRecord& record, std::ostream* os) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", record.Id);
  *os << text << "[";
  for (const std::uint8_t b : record.Data) {
    std::snprintf(text, sizeof text, "%02X", b);
    *os << text;
  }
  *os << "]";
}

// The records of a workbook stream up to its end or to the first record of id 0 (the
// zero bytes that pad a stream).
inline StreamRecords SplitStream(const Bytes& bytes) {
  StreamRecords records;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint16_t id = GetWord(bytes, at);
    const std::uint16_t size = GetWord(bytes, at + 2);
    if (id == 0) {
      break;
    }
    if (at + 4 + size > bytes.size()) {
      throw std::runtime_error("a record runs past the stream");
    }
    records.push_back({id, TRecordData(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + size))});
    at += 4 + size;
  }
  return records;
}

inline Bytes JoinStream(const StreamRecords& records) {
  Bytes bytes;
  for (const auto& record : records) {
    AppendRecord(bytes, record.Id, record.Data);
  }
  return bytes;
}

// Index of the N-th record (from 0) with the id, or -1.
inline std::ptrdiff_t FindRecord(const StreamRecords& records, std::uint16_t id, int nth = 0) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].Id == id && nth-- == 0) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

inline void EraseIds(StreamRecords& records, std::initializer_list<std::uint16_t> ids) {
  std::erase_if(records, [&](const StreamRecord& r) { return std::find(ids.begin(), ids.end(), r.Id) != ids.end(); });
}

// A sheet section: BOF of the given type, the records, EOF.
inline StreamRecords SheetSection(std::uint16_t type, StreamRecords body) {
  StreamRecords records{{0x0809, Words({0x0600, type, 0x0DBB, 0x07CC, 0, 0, 0, 0})}};
  records.insert(records.end(), body.begin(), body.end());
  records.push_back({0x000A, {}});
  return records;
}

} // namespace foliant::xlstest
