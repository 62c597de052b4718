/*
 * Reads a compound file. The constructor reads the header, builds the FAT from the header's DIFAT
 * slots and the DIFAT chain, builds the mini FAT, loads the root entry and bounds the mini FAT.
 * Streams are found by walking the directory chain; SelectStream makes one current, and ReadData
 * fetches its bytes either from regular sectors along the FAT or from mini sectors inside the
 * root's stream. Counts, chains and offsets are checked against the file's real sector count.
 */
#include "xlsAdapter/ole2/Ole2File.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/ole2/Ole2DirectoryTree.h"
#include "xlsAdapter/ole2/Ole2SectorBuffer.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <algorithm>
#include <cstring>

namespace foliant {

TOle2File::TOle2File(const TOle2Source& source, bool allowNotOle2, std::uint64_t start) : m_source(source) {
  if (!m_header.Read(source, start)) {
    if (!allowNotOle2) {
      RaiseXls(TXlsMessage::FileIsInvalid, {std::string{}});
    }
    m_notOle2 = true;
    // Clamped so that Size minus StartPosition in GetSize never wraps below zero.
    m_header.SetStartPosition(std::min(start, source.Size()));
    return;
  }
  // BuildFat comes first: it creates the sector buffer and the FAT that BuildMiniFat follows.
  BuildFat();
  BuildMiniFat();
  // Zero steps return the start sector itself, but the call still raises when the FAT is empty.
  // The root is the first entry of that sector.
  const auto& first = m_sectorBuffer->Load(m_fat.FollowChain(m_header.FirstDirectorySector(), 0));
  m_root = TOle2Directory(first.data());
  // Mini sectors live in the root entry's stream, itself inside the file.
  const std::uint64_t miniSize = m_header.MiniSectorSize();
  // Example: a root size of 6000 with 64-byte mini sectors gives 94, while a 10-sector file of
  // 512-byte sectors allows 80, so the limit is 80.
  m_miniFat.SetSectorLimit(std::min((m_root.StreamSize() + miniSize - 1) / miniSize,
                                    FileSectorCount() * (m_header.SectorSize() / miniSize)));
}

TOle2File::~TOle2File() = default;

std::uint64_t TOle2File::FileSectorCount() const {
  const std::uint64_t bytes = m_source.Size() - m_header.StartPosition();
  return bytes / m_header.SectorSize();
}

void TOle2File::AddFatSector(std::uint32_t sector, TOle2SectorSet& used) {
  // The sector is claimed before it is loaded, so a FAT sector named twice raises.
  used.Claim(sector);
  const auto& bytes = m_sectorBuffer->Load(sector);
  // Each 4-byte value is one table entry, so a 512-byte sector adds 128 entries.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    m_fat.Add(GetCardinal(bytes, i));
  }
}

void TOle2File::BuildFat() {
  const std::uint32_t perSector = m_header.EntriesPerSector();
  const std::uint64_t fileSectors = FileSectorCount();
  // Counts above the file's sector count cannot be right, and they raise before anything is
  // reserved.
  if (m_header.FatSectorCount() > fileSectors || m_header.DifatSectorCount() > fileSectors) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_sectorBuffer = std::make_unique<TSectorBuffer>(m_source, m_header);
  m_fat.SetSectorLimit(fileSectors);
  // Every FAT and DIFAT sector is a sector of the file, used once: the table can never hold
  // more than the file does, and a DIFAT chain that loops is refused at its second turn.
  TOle2SectorSet used(fileSectors);
  std::array<std::uint8_t, kOle2HeaderDifatEntries * 4> headerDifat{};
  m_source.ReadAt(m_header.StartPosition() + kOle2HeaderImageSize, headerDifat.data(), headerDifat.size());
  std::size_t headerSlots = 0;
  // The header slots in use run up to the first end-of-chain value, 109 at most.
  while (headerSlots < kOle2HeaderDifatEntries && GetCardinal(headerDifat, headerSlots * 4) != kOle2EndOfChain) {
    ++headerSlots;
  }
  // The count is capped by the file's sector count, so a damaged header cannot force a huge
  // reservation.
  m_fat.Reserve((static_cast<std::size_t>(std::min<std::uint64_t>(m_header.FatSectorCount(), fileSectors)) +
                 headerSlots) * perSector);
  for (std::size_t i = 0; i < headerSlots; ++i) {
    const std::uint32_t entry = GetCardinal(headerDifat, i * 4);
    // A free slot adds a sector's worth of free entries, so the FAT sectors after it keep their
    // indexes.
    if (entry == kOle2FreeSector) {
      for (std::uint32_t k = 0; k < perSector; ++k) {
        m_fat.Add(kOle2FreeSector);
      }
    } else {
      AddFatSector(entry, used);
    }
  }
  std::uint32_t difat = m_header.FirstDifatSector();
  for (std::uint32_t d = 0; d < m_header.DifatSectorCount(); ++d) {
    // A DIFAT chain that ends before DifatSectorCount sectors raises.
    if (difat == kOle2EndOfChain) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    used.Claim(difat);
    const std::vector<std::uint8_t> bytes = m_sectorBuffer->Load(difat);
    // The last slot of a DIFAT sector links to the next one: a 512-byte sector holds 127 FAT
    // sector numbers plus the link.
    for (std::uint32_t i = 0; i + 1 < perSector; ++i) {
      const std::uint32_t entry = GetCardinal(bytes, i * 4);
      if (entry == kOle2EndOfChain) {
        break;
      }
      // Unused slots of a DIFAT sector add nothing: a damaged file must not make the table
      // grow by a whole sector's worth per slot.
      if (entry != kOle2FreeSector) {
        AddFatSector(entry, used);
      }
    }
    difat = GetCardinal(bytes, (perSector - 1) * 4);
  }
}

void TOle2File::BuildMiniFat() {
  const std::uint32_t count = m_header.MiniFatSectorCount();
  if (count > FileSectorCount()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // This set is separate from the one in BuildFat, so the mini FAT chain is checked for loops only
  // against itself.
  TOle2SectorSet passed(FileSectorCount());
  std::uint32_t sector = m_header.FirstMiniFatSector();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (sector == kOle2EndOfChain) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    passed.Claim(sector);
    const auto& bytes = m_sectorBuffer->Load(sector);
    for (std::size_t k = 0; k < bytes.size(); k += 4) {
      m_miniFat.Add(GetCardinal(bytes, k));
    }
    sector = m_fat.Get(sector);
  }
}

template <typename Visit>
void TOle2File::ForEachDirectorySector(Visit visit) const {
  // WalkChain refuses a directory chain that loops, and each sector is read afresh from the
  // source.
  m_fat.WalkChain(m_header.FirstDirectorySector(), [&](std::uint32_t sector) {
    std::vector<std::uint8_t> bytes(m_header.SectorSize());
    m_source.ReadAt(m_header.SectorOffset(sector), bytes.data(), bytes.size());
    visit(sector, bytes);
  });
}

std::optional<TOle2Directory> TOle2File::FindStream(std::u16string_view name) const {
  if (m_notOle2) {
    return std::nullopt;
  }
  const std::u16string wanted = UpperCaseText(name);
  std::optional<TOle2Directory> found;
  ForEachDirectorySector([&](std::uint32_t, const std::vector<std::uint8_t>& bytes) {
    // Once a match is found, later entries are skipped, though the walk still runs through the
    // remaining sectors.
    for (std::size_t offset = 0; !found && offset + kOle2DirEntrySize <= bytes.size(); offset += kOle2DirEntrySize) {
      TOle2Directory entry(bytes.data() + offset);
      // Empty entries never match, and the first non-empty entry with the name wins.
      if (entry.Type() != TOle2EntryType::Empty && UpperCaseText(entry.Name()) == wanted) {
        found = entry;
      }
    }
  });
  return found;
}

std::optional<TOle2Directory> TOle2File::FindStream(std::string_view utf8Name) const {
  return FindStream(Utf8ToUtf16(utf8Name));
}

void TOle2File::SelectStream(std::u16string_view name) {
  if (m_writeMode) {
    RaiseXls(TXlsMessage::InvalidOleStreamOperation, {Utf16ToUtf8(name)});
  }
  auto entry = FindStream(name);
  if (!entry) {
    RaiseXls(TXlsMessage::FileIsInvalid, {std::string{}});
  }
  m_selected = *entry;
  m_position = 0;
}

void TOle2File::SelectStream(std::string_view utf8Name) { SelectStream(Utf8ToUtf16(utf8Name)); }

std::vector<std::u16string> TOle2File::EntryNames() const {
  std::vector<std::u16string> names;
  if (m_notOle2) {
    return names;
  }
  ForEachDirectorySector([&](std::uint32_t, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t offset = 0; offset + kOle2DirEntrySize <= bytes.size(); offset += kOle2DirEntrySize) {
      TOle2Directory entry(bytes.data() + offset);
      if (entry.Type() != TOle2EntryType::Empty) {
        names.push_back(entry.Name());
      }
    }
  });
  return names;
}

std::vector<TOneDirEntry> TOle2File::ReadDirectoryEntries() const {
  std::vector<TOneDirEntry> entries;
  // Link values above 0x7FFFFFFF, the no-stream value among them, become -1.
  const auto link = [](std::uint32_t value) {
    return value > 0x7FFFFFFF ? std::int32_t{-1} : static_cast<std::int32_t>(value);
  };
  ForEachDirectorySector([&](std::uint32_t, const std::vector<std::uint8_t>& bytes) {
    // Empty entries are kept as well, unlike in EntryNames, so each vector index equals the
    // directory index that the links name.
    for (std::size_t offset = 0; offset + kOle2DirEntrySize <= bytes.size(); offset += kOle2DirEntrySize) {
      TOle2Directory entry(bytes.data() + offset);
      entries.push_back(TOneDirEntry{entry.Name(), link(entry.LeftSibling()), link(entry.RightSibling()),
                                     link(entry.Child()), false, entry.Color()});
    }
  });
  return entries;
}

void TOle2File::RequireReadMode() const {
  if (m_writeMode) {
    RaiseXls(TXlsMessage::InvalidOleStreamOperation, {std::string{}});
  }
}

void TOle2File::ReadData(void* buffer, std::size_t count) {
  RequireReadMode();
  // When no bytes are asked for, or no stream is selected in a compound file, nothing is read and
  // the position stays.
  if (count == 0 || (!m_selected && !m_notOle2)) {
    return;
  }
  const std::uint64_t size = GetSize();
  // The check is done in two parts so that Position plus Count cannot overflow: size 100, position
  // 90 and count 20 raise with 10 bytes missing.
  if (m_position > size || count > size - m_position) {
    RaiseXls(TXlsMessage::EndOfStreamReached, {static_cast<std::int64_t>(m_position + count - size)});
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (m_notOle2) {
    m_source.ReadAt(m_header.StartPosition() + m_position, out, count);
  } else if (size < kOle2MiniStreamCutoff) {
    ReadMiniBytes(m_position, out, count);
  } else {
    ReadBytes(m_position, out, count);
  }
  m_position += count;
}

void TOle2File::ReadBytes(std::uint64_t position, std::uint8_t* out, std::size_t count) {
  const std::uint32_t shift = m_header.SectorShift();
  const std::uint32_t sectorSize = m_header.SectorSize();
  while (count > 0) {
    // Example with 512-byte sectors (shift 9): position 1300 lies 2 links from the start sector at
    // offset 276, and at most 236 bytes come from that sector. The next pass resumes the cached
    // walk.
    const std::uint32_t sector = m_fat.FollowChain(m_selected->StartSector(), position >> shift);
    const std::size_t offset = static_cast<std::size_t>(position & (sectorSize - 1));
    const std::size_t n = std::min<std::size_t>(count, sectorSize - offset);
    const auto& bytes = m_sectorBuffer->Load(sector);
    std::memcpy(out, bytes.data() + offset, n);
    out += n;
    position += n;
    count -= n;
  }
}

void TOle2File::ReadMiniBytes(std::uint64_t position, std::uint8_t* out, std::size_t count) {
  const std::uint32_t miniShift = m_header.MiniSectorShift();
  const std::uint32_t miniSize = m_header.MiniSectorSize();
  const std::uint32_t sectorSize = m_header.SectorSize();
  while (count > 0) {
    const std::uint32_t mini = m_miniFat.FollowChain(m_selected->StartSector(), position >> miniShift);
    const std::size_t miniOffset = static_cast<std::size_t>(position & (miniSize - 1));
    const std::size_t n = std::min<std::size_t>(count, miniSize - miniOffset);
    // The mini sector's place in the root's stream: with 64-byte mini sectors, mini sector 5 at
    // offset 10 is byte 330, which is entry 0 of MiniStreamSectors at offset 330.
    const std::uint64_t rootPosition = (static_cast<std::uint64_t>(mini) << miniShift) + miniOffset;
    if (rootPosition + n > m_root.StreamSize()) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    const std::uint64_t index = rootPosition >> m_header.SectorShift();
    if (index >= MiniStreamSectors().size()) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);  // the root's chain ends before its size
    }
    const std::uint32_t sector = MiniStreamSectors()[index];
    const auto& bytes = m_sectorBuffer->Load(sector);
    std::memcpy(out, bytes.data() + (rootPosition & (sectorSize - 1)), n);
    out += n;
    position += n;
    count -= n;
  }
}

const std::vector<std::uint32_t>& TOle2File::MiniStreamSectors() {
  // Built on first use and kept for every later mini read.
  if (!m_miniStreamSectors) {
    // Mini sectors of one stream may lie anywhere in the mini stream, in any order: its
    // sectors are listed once, so finding each costs no walk.
    std::vector<std::uint32_t> sectors;
    const std::uint64_t wanted = (m_root.StreamSize() + m_header.SectorSize() - 1) / m_header.SectorSize();
    // The whole chain is walked so that a loop raises, but only the sectors the root's size needs
    // are kept. A shorter chain leaves the list short, and ReadMiniBytes catches that.
    m_fat.WalkChain(m_root.StartSector(), [&](std::uint32_t sector) {
      if (sectors.size() < wanted) {
        sectors.push_back(sector);
      }
    });
    m_miniStreamSectors = std::move(sectors);
  }
  return *m_miniStreamSectors;
}

std::uint64_t TOle2File::GetSize() const {
  if (m_writeMode) {
    return m_writtenSize;
  }
  // Without a container, everything in the source after the start is the stream.
  if (m_notOle2) {
    return m_source.Size() - m_header.StartPosition();
  }
  return m_selected ? m_selected->StreamSize() : 0;
}

std::uint64_t TOle2File::GetPosition() const { return m_writeMode ? m_writtenSize : m_position; }

} // namespace foliant
