#pragma once
// Raised for a metafile whose bytes break the EMF layout: the message names the record
// type and byte offset where reading stopped.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace foliant {

class EmfFormatError : public std::runtime_error {
public:
  EmfFormatError(const std::string& what, std::size_t offset, std::uint32_t recordType = 0)
      : std::runtime_error("Corrupt metafile: " + what + " (record type " + std::to_string(recordType) +
                           " at byte " + std::to_string(offset) + ")"),
        m_offset(offset), m_recordType(recordType) {}
  [[nodiscard]] std::size_t offset() const { return m_offset; }
  [[nodiscard]] std::uint32_t recordType() const { return m_recordType; }

private:
  std::size_t m_offset;
  std::uint32_t m_recordType;
};

} // namespace foliant
