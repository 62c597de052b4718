#pragma once
// One sector of the input held in memory, so that reading a stream in small pieces reads
// each sector from the source once.

#include <cstdint>
#include <vector>

namespace foliant {

class TOle2Header;
class TOle2Source;

class TSectorBuffer {
public:
  TSectorBuffer(const TOle2Source& source, const TOle2Header& header);
  // The bytes of Sector (read from the source unless held already).
  const std::vector<std::uint8_t>& Load(std::uint32_t sector);

private:
  const TOle2Source& m_source;
  const TOle2Header& m_header;
  std::vector<std::uint8_t> m_bytes;
  std::int64_t m_sector = -1;
};

} // namespace foliant
