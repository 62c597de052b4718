#pragma once
// The compound file header: the 76 bytes of fields before the header DIFAT, kept as an image
// so that the fields this engine does not interpret (class id, versions, byte order,
// transaction signature) are written back unchanged.

#include "xlsAdapter/ole2/Ole2Constants.h"

#include <array>
#include <cstdint>

namespace foliant {

class TOle2Source;

class TOle2Header {
public:
  // Reads the image at Start. Returns false for a short input or a wrong signature; raises
  // "The file "%s" is invalid" for a signed header whose sector sizes or mini-stream cutoff
  // are not those of the format.
  bool Read(const TOle2Source& source, std::uint64_t start);

  [[nodiscard]] const std::array<std::uint8_t, kOle2HeaderImageSize>& Image() const { return m_image; }
  [[nodiscard]] std::uint64_t StartPosition() const { return m_start; }
  void SetStartPosition(std::uint64_t start) { m_start = start; }

  [[nodiscard]] std::uint32_t SectorShift() const { return m_sectorShift; }
  [[nodiscard]] std::uint32_t SectorSize() const { return std::uint32_t{1} << m_sectorShift; }
  [[nodiscard]] std::uint32_t MiniSectorShift() const { return m_miniSectorShift; }
  [[nodiscard]] std::uint32_t MiniSectorSize() const { return std::uint32_t{1} << m_miniSectorShift; }
  [[nodiscard]] std::uint32_t MiniStreamCutoff() const { return Field(56); }
  // Entries of one FAT or MiniFAT sector.
  [[nodiscard]] std::uint32_t EntriesPerSector() const { return SectorSize() / 4; }
  // File offset of sector N (the header takes the first sector-sized block).
  [[nodiscard]] std::uint64_t SectorOffset(std::uint32_t sector) const {
    return m_start + (static_cast<std::uint64_t>(sector) + 1) * SectorSize();
  }

  [[nodiscard]] std::uint32_t FatSectorCount() const { return Field(44); }
  void SetFatSectorCount(std::uint32_t value) { SetField(44, value); }
  [[nodiscard]] std::uint32_t FirstDirectorySector() const { return Field(48); }
  void SetFirstDirectorySector(std::uint32_t value) { SetField(48, value); }
  [[nodiscard]] std::uint32_t FirstMiniFatSector() const { return Field(60); }
  void SetFirstMiniFatSector(std::uint32_t value) { SetField(60, value); }
  [[nodiscard]] std::uint32_t MiniFatSectorCount() const { return Field(64); }
  [[nodiscard]] std::uint32_t FirstDifatSector() const { return Field(68); }
  void SetFirstDifatSector(std::uint32_t value) { SetField(68, value); }
  [[nodiscard]] std::uint32_t DifatSectorCount() const { return Field(72); }
  void SetDifatSectorCount(std::uint32_t value) { SetField(72, value); }

private:
  [[nodiscard]] std::uint32_t Field(std::size_t offset) const;
  void SetField(std::size_t offset, std::uint32_t value);

  std::array<std::uint8_t, kOle2HeaderImageSize> m_image{};
  std::uint64_t m_start = 0;
  std::uint32_t m_sectorShift = 9;
  std::uint32_t m_miniSectorShift = 6;
};

} // namespace foliant
