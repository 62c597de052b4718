#pragma once
// One 128-byte directory entry, kept as its image; the fields this engine does not use
// (class id, state bits, times) travel unchanged.

#include "xlsAdapter/ole2/Ole2Constants.h"

#include <array>
#include <cstdint>
#include <string>

namespace foliant {

class TOle2Directory {
public:
  TOle2Directory() = default;
  explicit TOle2Directory(const std::uint8_t* image);

  [[nodiscard]] const std::array<std::uint8_t, kOle2DirEntrySize>& Image() const { return m_image; }
  // The UTF-16 name; a length field below 2 or above 64 gives an empty name.
  [[nodiscard]] std::u16string Name() const;
  [[nodiscard]] TOle2EntryType Type() const { return static_cast<TOle2EntryType>(m_image[66]); }
  [[nodiscard]] std::uint8_t Color() const { return m_image[67]; }
  void SetColor(std::uint8_t color) { m_image[67] = color; }
  [[nodiscard]] std::uint32_t LeftSibling() const { return Field(68); }
  [[nodiscard]] std::uint32_t RightSibling() const { return Field(72); }
  [[nodiscard]] std::uint32_t Child() const { return Field(76); }
  void SetLinks(std::uint32_t left, std::uint32_t right, std::uint32_t child);
  [[nodiscard]] std::uint32_t StartSector() const { return Field(116); }
  void SetStartSector(std::uint32_t sector) { SetField(116, sector); }
  // The low 32 bits of the size; the high half is taken as 0.
  [[nodiscard]] std::uint64_t StreamSize() const { return Field(120); }
  void SetStreamSize(std::uint64_t size);
  // Clears the entry to an unused one.
  void Clear();

private:
  [[nodiscard]] std::uint32_t Field(std::size_t offset) const;
  void SetField(std::size_t offset, std::uint32_t value);

  std::array<std::uint8_t, kOle2DirEntrySize> m_image{};
};

} // namespace foliant
