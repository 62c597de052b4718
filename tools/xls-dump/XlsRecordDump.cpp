/*
 * Reads BIFF records, each a 4-byte header and its body, from a byte source into a vector that
 * PrintRecords then writes out as one hex line per record.
 */
#include "tools/xls-dump/XlsRecordDump.h"

#include "xlsAdapter/base/XlsByteStreams.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace foliant {

std::vector<TDumpedRecord> ReadAllRecords(TXlsByteSource& stream) {
  std::vector<TDumpedRecord> records;
  // The position test comes first so the unsigned subtraction cannot wrap, and fewer than 4 bytes
  // left ends the walk quietly.
  while (stream.GetPosition() <= stream.GetSize() && stream.GetSize() - stream.GetPosition() >= 4) {
    TDumpedRecord record;
    record.Offset = stream.GetPosition();
    std::uint8_t header[4];
    stream.ReadData(header, 4);
    // Both header fields are little-endian: bytes 09 08 10 00 give id 0x0809 and a 16-byte body.
    record.Id = static_cast<std::uint16_t>(header[0] | header[1] << 8);
    const std::size_t size = static_cast<std::size_t>(header[2] | header[3] << 8);
    if (record.Id == 0 && size == 0) {
      break;  // the zero padding after the last record
    }
    record.Data.resize(size);
    stream.ReadData(record.Data.data(), size);
    records.push_back(std::move(record));
  }
  return records;
}

void PrintRecords(std::ostream& out, const std::vector<TDumpedRecord>& records, std::size_t maxBytes) {
  char line[64];
  for (const auto& record : records) {
    std::snprintf(line, sizeof line, "%08llx  %04x  %5zu ", static_cast<unsigned long long>(record.Offset), record.Id,
                  record.Data.size());
    out << line;
    // A maxBytes of 0 shows every byte; otherwise a cut line ends with " ...".
    const std::size_t shown = maxBytes == 0 ? record.Data.size() : std::min(maxBytes, record.Data.size());
    for (std::size_t i = 0; i < shown; ++i) {
      std::snprintf(line, sizeof line, " %02x", record.Data[i]);
      out << line;
    }
    if (shown < record.Data.size()) {
      out << " ...";
    }
    out << '\n';
  }
}

} // namespace foliant
