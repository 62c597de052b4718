#pragma once
// Walks the BIFF records of a "Workbook" stream and lists id, size and bytes, with no
// interpretation: a tool for looking at written workbooks and for tests.

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace foliant {

class TXlsByteSource;

struct TDumpedRecord {
  std::uint64_t Offset = 0;  // of the 4-byte header in the stream
  std::uint16_t Id = 0;
  std::vector<std::uint8_t> Data;
};

// Reads records until the stream ends or only zero padding is left (a record header of id 0
// and size 0). A record cut short by the end of the stream raises the stream's error.
[[nodiscard]] std::vector<TDumpedRecord> ReadAllRecords(TXlsByteSource& stream);

// One line per record: offset, id and size in hex, then the data bytes in hex (at most
// MaxBytes of them, all when 0).
void PrintRecords(std::ostream& out, const std::vector<TDumpedRecord>& records, std::size_t maxBytes = 0);

} // namespace foliant
