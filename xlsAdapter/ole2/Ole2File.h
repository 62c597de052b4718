#pragma once
// A compound file (MS-CFB) container: reading its streams, and writing a copy of it in
// which one stream is replaced.
//
// Reading: construct over a source, SelectStream("Workbook"), then ReadData.
// Writing (copy-on-write): BeginCopyWrite(sink, "Workbook") copies every other stream, the
// directory and the mini FAT to the sink; WriteData appends the new stream; FinishCopyWrite
// lays out the stream, the FAT and the DIFAT, patches the header and the directory entry and
// commits the sink. Destroying the object before FinishCopyWrite discards the copy: an error
// half way never leaves a truncated stream in a valid-looking container.

#include "xlsAdapter/base/EncryptionData.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/ole2/Ole2Directory.h"
#include "xlsAdapter/ole2/Ole2Fat.h"
#include "xlsAdapter/ole2/Ole2Header.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TOle2Sink;
class TOle2Source;
class TSectorBuffer;
struct TOneDirEntry;

class TOle2File final : public TXlsByteSource, public TXlsByteSink {
public:
  // Opens the container that starts at Start in Source (which must outlive this object).
  // Raises "The file "%s" is invalid" when it is not a compound file, unless AllowNotOle2 is
  // set: the bytes are then read as one plain stream (IsNotOle2()).
  explicit TOle2File(const TOle2Source& source, bool allowNotOle2 = false, std::uint64_t start = 0);
  ~TOle2File() override;
  TOle2File(const TOle2File&) = delete;
  TOle2File& operator=(const TOle2File&) = delete;

  [[nodiscard]] bool IsNotOle2() const { return m_notOle2; }
  [[nodiscard]] const TOle2Header& Header() const { return m_header; }
  [[nodiscard]] const TOle2FAT& Fat() const { return m_fat; }
  [[nodiscard]] const TOle2MiniFAT& MiniFat() const { return m_miniFat; }
  [[nodiscard]] const TOle2Directory& Root() const { return m_root; }

  // The entry with that name (compared ignoring case), or none.
  [[nodiscard]] std::optional<TOle2Directory> FindStream(std::u16string_view name) const;
  [[nodiscard]] std::optional<TOle2Directory> FindStream(std::string_view utf8Name) const;
  // Makes the named stream current at position 0; raises "The file "%s" is invalid" when it
  // is missing, and "Invalid OLE Stream operation" in write mode.
  void SelectStream(std::u16string_view name);
  void SelectStream(std::string_view utf8Name);
  // Names of all entries, directory order (tests and the dump tool).
  [[nodiscard]] std::vector<std::u16string> EntryNames() const;

  // TXlsByteSource: the selected stream (raises "End of stream reached with %d bytes left to
  // read" past its end). In write mode: "Invalid OLE Stream operation".
  void ReadData(void* buffer, std::size_t count) override;
  // Size of the selected stream (0 when none); in write mode the bytes written.
  [[nodiscard]] std::uint64_t GetSize() const override;
  [[nodiscard]] std::uint64_t GetPosition() const override;

  // Copy-on-write: see above. DeleteNames lists streams or storages left out of the copy.
  void BeginCopyWrite(TOle2Sink& out, std::u16string_view streamName,
                      const std::vector<std::u16string>& deleteNames = {});
  void WriteData(const void* buffer, std::size_t count) override;
  void WriteRaw(const void* buffer, std::size_t count) { WriteData(buffer, count); }
  void WriteDataAt(const void* buffer, std::size_t offset, std::size_t count);
  void FinishCopyWrite();
  [[nodiscard]] bool InWriteMode() const { return m_writeMode; }

private:
  void BuildFat();
  void AddFatSector(std::uint32_t sector, TOle2SectorSet& used);
  void BuildMiniFat();
  void ReadBytes(std::uint64_t position, std::uint8_t* out, std::size_t count);
  void ReadMiniBytes(std::uint64_t position, std::uint8_t* out, std::size_t count);
  // The root entry's chain: the sectors of the mini stream, in order.
  [[nodiscard]] const std::vector<std::uint32_t>& MiniStreamSectors();
  template <typename Visit>
  void ForEachDirectorySector(Visit visit) const;
  [[nodiscard]] std::vector<TOneDirEntry> ReadDirectoryEntries() const;
  void RequireReadMode() const;

  // Copy-on-write steps.
  struct CopyState;
  void CopyDirectorySector(std::uint32_t sector, CopyState& state);
  void CopyStreamSectors(TOle2Directory& entry, TOle2SectorSet& copied);
  std::uint32_t AppendSector(const std::vector<std::uint8_t>& bytes);
  [[nodiscard]] std::vector<std::uint8_t> ReadSector(std::uint32_t sector) const;
  void CopyMiniFatSectors(TOle2SectorSet& copied);
  void WriteHeaderAndEntry(std::uint32_t streamStart, std::uint64_t streamSize, std::uint32_t fatSectors,
                           std::uint32_t difatSectors, std::uint32_t firstFatSector);
  void WriteDifatSectors(std::uint32_t firstDifatSector, std::uint32_t difatSectors, std::uint32_t fatSectors,
                         std::uint32_t firstFatSector);
  void WriteFatSectors(std::uint32_t streamStart, std::uint32_t streamSectors, std::uint32_t difatSectors,
                       std::uint32_t fatSectors);
  [[nodiscard]] std::uint64_t FileSectorCount() const;

  const TOle2Source& m_source;
  TOle2Header m_header;
  TOle2FAT m_fat;
  TOle2MiniFAT m_miniFat;
  TOle2Directory m_root;
  std::optional<std::vector<std::uint32_t>> m_miniStreamSectors;
  std::unique_ptr<TSectorBuffer> m_sectorBuffer;
  TEncryptionData m_encryption;
  bool m_notOle2 = false;

  std::optional<TOle2Directory> m_selected;
  std::uint64_t m_position = 0;

  // Write mode.
  bool m_writeMode = false;
  TOle2Sink* m_out = nullptr;
  TOle2Header m_outHeader;
  TOle2FAT m_newFat;
  std::uint64_t m_outStart = 0;
  std::optional<TOle2Directory> m_written;  // the entry of the stream being written
  std::uint64_t m_writtenEntryPosition = 0;
  std::uint64_t m_writtenSize = 0;
};

} // namespace foliant
