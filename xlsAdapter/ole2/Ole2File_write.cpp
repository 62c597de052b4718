// The copy-on-write side of TOle2File: copies a container sector by sector with one stream
// replaced, then lays out the new stream, the FAT and the DIFAT (MS-CFB 2.3 and 2.5).

#include "xlsAdapter/ole2/Ole2File.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/ole2/Ole2DirectoryTree.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <stdexcept>

namespace foliant {
namespace {

[[noreturn]] void RaiseInvalidOperation() { RaiseXls(TXlsMessage::InvalidOleStreamOperation, {std::string{}}); }

// Tree links use negatives for none: -1 becomes kOle2NoStream and 7 stays 7.
std::uint32_t ToLink(std::int32_t index) { return index < 0 ? kOle2NoStream : static_cast<std::uint32_t>(index); }

// Rounds up, with b nonzero: a 4097-byte stream in 512-byte sectors needs (4097 + 511) / 512 = 9
// sectors.
std::uint32_t CeilDiv(std::uint64_t a, std::uint64_t b) { return static_cast<std::uint32_t>((a + b - 1) / b); }

} // namespace

// State carried through the directory walk in BeginCopyWrite. The tree is set only when entries
// are deleted. entryIndex runs over the whole directory chain, so entries match tree nodes.
// previousDirectorySector is the output number of the last directory sector written. found makes
// only the first matching entry the replaced one.
struct TOle2File::CopyState {
  std::u16string upperStreamName;
  const std::vector<TOneDirEntry>* tree = nullptr;
  bool recolorAll = false;
  std::uint32_t entryIndex = 0;
  std::uint32_t previousDirectorySector = kOle2EndOfChain;
  bool found = false;
  // Input sectors copied so far: each one belongs to one chain, so a damaged directory whose
  // entries share sectors cannot make the copy larger than the input.
  TOle2SectorSet copied{0};
};

std::vector<std::uint8_t> TOle2File::ReadSector(std::uint32_t sector) const {
  std::vector<std::uint8_t> bytes(m_header.SectorSize());
  m_source.ReadAt(m_header.SectorOffset(sector), bytes.data(), bytes.size());
  return bytes;
}

// The output sector number is the count of new FAT entries, so each caller adds one FAT entry per
// appended sector. The size check catches an append made without one, which would give two sectors
// the same number.
std::uint32_t TOle2File::AppendSector(const std::vector<std::uint8_t>& bytes) {
  const std::uint32_t number = m_newFat.Count();
  if (m_out->Size() != m_outHeader.SectorOffset(number)) {
    throw std::logic_error("New Stream IO Error");
  }
  m_out->Append(bytes.data(), bytes.size());
  return number;
}

// The output is built front to back: a placeholder header, then each directory sector after the
// stream sectors of its entries, then the MiniFAT. The replaced stream follows as raw bytes from
// WriteData, and FinishCopyWrite lays out the FAT and DIFAT and back-patches the header.
void TOle2File::BeginCopyWrite(TOle2Sink& out, std::u16string_view streamName,
                               const std::vector<std::u16string>& deleteNames) {
  if (m_writeMode || m_notOle2) {
    RaiseInvalidOperation();
  }
  m_newFat = TOle2FAT{};
  m_out = &out;
  // The sink may already hold bytes; the output header's start position makes SectorOffset count
  // from here.
  m_outStart = out.Size();
  m_outHeader = m_header;
  m_outHeader.SetStartPosition(m_outStart);
  m_selected.reset();
  m_written.reset();

  CopyState state;
  state.upperStreamName = UpperCaseText(streamName);
  state.copied = TOle2SectorSet(FileSectorCount());
  std::vector<TOneDirEntry> tree;
  if (!deleteNames.empty()) {
    tree = ReadDirectoryEntries();
    DeleteDirectoryEntries(tree, deleteNames, state.recolorAll);
    state.tree = &tree;
  }
  out.AppendZeros(m_header.SectorSize());  // the header, written last
  m_fat.WalkChain(m_header.FirstDirectorySector(), [&](std::uint32_t sector) { CopyDirectorySector(sector, state); });
  // No entry of that name: the sink is dropped and write mode stays off, so FinishCopyWrite will
  // not commit the partial output.
  if (!state.found) {
    m_out = nullptr;
    RaiseInvalidOperation();
  }
  CopyMiniFatSectors(state.copied);
  m_writeMode = true;
  // Everything appended so far is whole sectors, so the new stream begins exactly at the next
  // sector number.
  m_written->SetStartSector(m_newFat.Count());
  m_writtenSize = 0;
}

void TOle2File::CopyDirectorySector(std::uint32_t sector, CopyState& state) {
  state.copied.Claim(sector);
  std::vector<std::uint8_t> bytes = ReadSector(sector);
  std::size_t writtenOffset = bytes.size();
  for (std::size_t offset = 0; offset + kOle2DirEntrySize <= bytes.size(); offset += kOle2DirEntrySize) {
    TOle2Directory entry(bytes.data() + offset);
    const std::uint32_t index = state.entryIndex++;
    // Set by DeleteDirectoryEntries; every entry is then made black (1 in MS-CFB).
    if (state.recolorAll) {
      entry.SetColor(1);
    }
    if (state.tree != nullptr && index < state.tree->size()) {
      const TOneDirEntry& node = (*state.tree)[index];
      // A deleted entry is written back cleared, and its stream is not copied.
      if (node.Deleted) {
        entry.Clear();
        std::copy(entry.Image().begin(), entry.Image().end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        continue;
      }
      entry.SetLinks(ToLink(node.LeftSibling), ToLink(node.RightSibling), ToLink(node.Child));
    }
    // Names are compared upper-cased; a later entry with the same name is copied as an ordinary
    // one.
    const bool isReplaced = !state.found && entry.Type() != TOle2EntryType::Empty &&
                            UpperCaseText(entry.Name()) == state.upperStreamName;
    // The root's stream is the mini stream, smaller streams live inside it, and storages own no
    // sectors, so only these have chains to copy.
    const bool isCopied = entry.Type() == TOle2EntryType::Root ||
                          (entry.Type() == TOle2EntryType::Stream && entry.StreamSize() >= kOle2MiniStreamCutoff);
    if (isReplaced) {
      // Emptied here; WriteHeaderAndEntry patches the real start and size once the stream is
      // written.
      entry.SetStartSector(kOle2EndOfChain);
      entry.SetStreamSize(0);
      m_written = entry;
      writtenOffset = offset;
      state.found = true;
    } else if (isCopied && entry.StartSector() != kOle2EndOfChain) {
      // Also moves the entry's start sector to the copy before the image goes back into the sector
      // below; these sectors precede the directory sector in the output.
      CopyStreamSectors(entry, state.copied);
    }
    std::copy(entry.Image().begin(), entry.Image().end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  if (writtenOffset < bytes.size()) {
    // AppendSector appends at the current size, so this is the entry's final offset in the output.
    m_writtenEntryPosition = m_out->Size() + writtenOffset;
  }
  const std::uint32_t number = AppendSector(bytes);
  // Stream sectors come between directory sectors in the output, so each directory sector is
  // linked from the previous one rather than assumed contiguous.
  m_newFat.Add(kOle2EndOfChain);
  if (state.previousDirectorySector == kOle2EndOfChain) {
    m_outHeader.SetFirstDirectorySector(number);
  } else {
    m_newFat.Set(state.previousDirectorySector, number);
  }
  state.previousDirectorySector = number;
}

void TOle2File::CopyStreamSectors(TOle2Directory& entry, TOle2SectorSet& copied) {
  const std::uint64_t size = entry.StreamSize();
  if (size == 0) {
    entry.SetStartSector(kOle2EndOfChain);
    return;
  }
  // 5000 bytes in 512-byte sectors gives 10; a size needing more sectors than the file has is
  // rejected before any read.
  const std::uint32_t sectors = CeilDiv(size, m_header.SectorSize());
  if (sectors > FileSectorCount()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);  // more sectors than the file holds
  }
  std::uint32_t input = entry.StartSector();
  // The copy is contiguous, with each new FAT entry pointing to the next number. Only as many
  // input sectors as the size needs are followed, and the FAT is not read after the last one.
  entry.SetStartSector(m_newFat.Count());
  for (std::uint32_t i = 0; i < sectors; ++i) {
    copied.Claim(input);
    const std::uint32_t number = AppendSector(ReadSector(input));
    const bool last = i + 1 == sectors;
    m_newFat.Add(last ? kOle2EndOfChain : number + 1);
    if (!last) {
      input = m_fat.Get(input);
    }
  }
}

void TOle2File::CopyMiniFatSectors(TOle2SectorSet& copied) {
  std::uint32_t input = m_header.FirstMiniFatSector();
  std::uint32_t previous = kOle2EndOfChain;
  // The header's count decides how many sectors are copied; an input chain that ends early raises.
  for (std::uint32_t i = 0; i < m_header.MiniFatSectorCount(); ++i) {
    if (input == kOle2EndOfChain) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    copied.Claim(input);
    const std::uint32_t number = AppendSector(ReadSector(input));
    m_newFat.Add(kOle2EndOfChain);
    if (previous == kOle2EndOfChain) {
      m_outHeader.SetFirstMiniFatSector(number);
    } else {
      m_newFat.Set(previous, number);
    }
    previous = number;
    input = m_fat.Get(input);
  }
}

void TOle2File::WriteData(const void* buffer, std::size_t count) {
  if (!m_writeMode) {
    RaiseInvalidOperation();
  }
  m_out->Append(buffer, count);
  m_writtenSize += count;
}

void TOle2File::WriteDataAt(const void* buffer, std::size_t offset, std::size_t count) {
  // Offset selects where to start in Buffer; the bytes are still appended at the end of the
  // output.
  WriteData(static_cast<const std::uint8_t*>(buffer) + offset, count);
}

void TOle2File::FinishCopyWrite() {
  if (!m_writeMode) {
    return;
  }
  const std::uint32_t sectorSize = m_header.SectorSize();
  const std::uint32_t perSector = m_header.EntriesPerSector();
  // A stream below the cutoff would belong in the mini stream; padding keeps it regular.
  if (m_writtenSize < kOle2MiniStreamCutoff) {
    // 100 bytes written gets 3996 zeros, and the entry then records a size of 4096.
    const std::uint64_t padding = kOle2MiniStreamCutoff - m_writtenSize;
    m_out->AppendZeros(static_cast<std::size_t>(padding));
    m_writtenSize += padding;
  }
  // Pads to a whole sector: 5000 bytes in 512-byte sectors gets (512 - 392) % 512 = 120 zeros. The
  // outer modulo gives 0 when the data is already aligned.
  m_out->AppendZeros(static_cast<std::size_t>((sectorSize - m_writtenSize % sectorSize) % sectorSize));

  const std::uint32_t streamStart = m_newFat.Count();
  const std::uint32_t streamSectors = m_writtenSize == 0 ? 0 : CeilDiv(m_writtenSize, sectorSize);
  // The FAT must also cover the FAT and DIFAT sectors themselves: iterate to a fixed point.
  std::uint32_t fatSectors = 0;
  std::uint32_t difatSectors = 0;
  // With 512-byte sectors (128 entries each), 200 copied sectors and 10 stream sectors, the first
  // pass gives 2 FAT sectors and no DIFAT. The second pass counts 212 sectors, still 2, and stops.
  for (;;) {
    const std::uint64_t sectors = std::uint64_t{streamStart} + streamSectors + difatSectors + fatSectors;
    const std::uint32_t f = CeilDiv(sectors, perSector);
    // FAT sectors past the header's slots are listed in DIFAT sectors. Each DIFAT sector holds one
    // entry fewer than a FAT sector, since its last slot links the next DIFAT sector.
    const std::uint32_t d = f <= kOle2HeaderDifatEntries ? 0 : CeilDiv(f - kOle2HeaderDifatEntries, perSector - 1);
    if (f == fatSectors && d == difatSectors) {
      break;
    }
    fatSectors = f;
    difatSectors = d;
  }
  // After the stream come the DIFAT sectors, then the FAT sectors, and they must be appended in
  // that order.
  const std::uint32_t firstDifatSector = streamStart + streamSectors;
  const std::uint32_t firstFatSector = firstDifatSector + difatSectors;
  WriteHeaderAndEntry(streamStart, m_writtenSize, fatSectors, difatSectors, firstFatSector);
  WriteDifatSectors(firstDifatSector, difatSectors, fatSectors, firstFatSector);
  WriteFatSectors(streamStart, streamSectors, difatSectors, fatSectors);

  // Write mode and the sink are dropped before Commit, so a Commit that throws does not leave the
  // object writing.
  m_writeMode = false;
  TOle2Sink* out = m_out;
  m_out = nullptr;
  m_written.reset();
  out->Commit();
}

void TOle2File::WriteHeaderAndEntry(std::uint32_t streamStart, std::uint64_t streamSize, std::uint32_t fatSectors,
                                    std::uint32_t difatSectors, std::uint32_t firstFatSector) {
  TOle2Directory entry = *m_written;
  entry.SetStartSector(streamSize == 0 ? kOle2EndOfChain : streamStart);
  entry.SetStreamSize(streamSize);
  m_out->Overwrite(m_writtenEntryPosition, entry.Image().data(), entry.Image().size());

  m_outHeader.SetFatSectorCount(fatSectors);
  m_outHeader.SetDifatSectorCount(difatSectors);
  m_outHeader.SetFirstDifatSector(difatSectors == 0 ? kOle2EndOfChain : firstFatSector - difatSectors);
  // Prefilled with all-ones bytes, so header DIFAT slots past the FAT count keep that value.
  std::vector<std::uint8_t> header(kOle2HeaderSize, 0xFF);
  std::copy(m_outHeader.Image().begin(), m_outHeader.Image().end(), header.begin());
  for (std::uint32_t i = 0; i < fatSectors && i < kOle2HeaderDifatEntries; ++i) {
    SetCardinal(header, kOle2HeaderImageSize + 4 * i, firstFatSector + i);
  }
  m_out->Overwrite(m_outStart, header.data(), header.size());
}

void TOle2File::WriteDifatSectors(std::uint32_t firstDifatSector, std::uint32_t difatSectors,
                                  std::uint32_t fatSectors, std::uint32_t firstFatSector) {
  const std::uint32_t perSector = m_header.EntriesPerSector();
  std::vector<std::uint8_t> bytes(m_header.SectorSize());
  std::uint32_t fatIndex = static_cast<std::uint32_t>(kOle2HeaderDifatEntries);
  for (std::uint32_t d = 0; d < difatSectors; ++d) {
    // Each DIFAT sector carries the FAT sector numbers that follow those in the header, free
    // markers past the FAT count, and in its last slot the next DIFAT sector or end of chain.
    for (std::uint32_t i = 0; i + 1 < perSector; ++i, ++fatIndex) {
      SetCardinal(bytes, 4 * i, fatIndex < fatSectors ? firstFatSector + fatIndex : kOle2FreeSector);
    }
    SetCardinal(bytes, 4 * (perSector - 1), d + 1 < difatSectors ? firstDifatSector + d + 1 : kOle2EndOfChain);
    if (m_out->Size() != m_outHeader.SectorOffset(firstDifatSector + d)) {
      throw std::logic_error("New Stream IO Error");
    }
    m_out->Append(bytes.data(), bytes.size());
  }
}

void TOle2File::WriteFatSectors(std::uint32_t streamStart, std::uint32_t streamSectors, std::uint32_t difatSectors,
                                std::uint32_t fatSectors) {
  // The FAT is indexed by output sector number: entries for the copied sectors, then the
  // contiguous stream chain, then the DIFAT and FAT sectors marked as such.
  std::vector<std::uint32_t> fat(m_newFat.Entries());
  fat.reserve(static_cast<std::size_t>(fatSectors) * m_header.EntriesPerSector());
  for (std::uint32_t i = 0; i < streamSectors; ++i) {
    fat.push_back(i + 1 < streamSectors ? streamStart + i + 1 : kOle2EndOfChain);
  }
  fat.insert(fat.end(), difatSectors, kOle2DifatSector);
  fat.insert(fat.end(), fatSectors, kOle2FatSector);
  // The fixed point makes fatSectors cover every entry, so this only pads with free entries: 212
  // entries in two 128-entry sectors get 44.
  fat.resize(static_cast<std::size_t>(fatSectors) * m_header.EntriesPerSector(), kOle2FreeSector);
  std::vector<std::uint8_t> bytes(fat.size() * 4);
  for (std::size_t i = 0; i < fat.size(); ++i) {
    SetCardinal(bytes, 4 * i, fat[i]);
  }
  m_out->Append(bytes.data(), bytes.size());
}

} // namespace foliant
