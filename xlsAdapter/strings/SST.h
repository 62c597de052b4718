#pragma once
// The shared string table: every cell text of the workbook once, with the number of text
// cells that refer to it, written as the SST record (split into CONTINUE records at the
// BIFF8 record limit) and its EXTSST index.
//
// Entries are found through a hash of their string image, so adding a text costs O(1) on
// average; the list is put in its saved order (by image size, then image bytes) once per
// save. Entry ids never change while the table lives, so cells hold them safely; reference
// counts are 32-bit. The images live back to back in one growing block (an entry is its
// offset and size there), so a new text costs no allocation of its own.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/strings/RichString.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TBaseRecord;
class TXlsByteSink;

class TSST {
public:
  using TEntryId = std::uint32_t;
  static constexpr TEntryId kNoEntry = 0xFFFFFFFF;

  TSST() = default;
  TSST(const TSST&) = delete;
  TSST& operator=(const TSST&) = delete;

  // Adds a text (cut to 32,767 UTF-16 units) and raises the count of its entry, which is
  // new or the existing one with the same text and runs.
  TEntryId AddString(std::u16string_view text, std::span<const TRichRun> runs = {});
  TEntryId AddString(std::string_view utf8, std::span<const TRichRun> runs = {});
  // Room for Count more texts (an upper bound, as a grid's cell count is), so that the
  // table does not copy its entries again and again while it grows.
  void Reserve(std::size_t count);
  void AddRef(TEntryId entry);
  void ReleaseRef(TEntryId entry);
  [[nodiscard]] std::uint32_t RefCount(TEntryId entry) const;

  // Appends the strings of an SST record (with its CONTINUE records) in file order, with a
  // count of 0; cells then attach by index. Raises for a damaged record.
  void LoadFromRecord(const TBaseRecord& sstRecord);
  // Entries in list order: file order after loading, saved order after a save.
  [[nodiscard]] std::size_t Count() const { return m_list.size(); }
  [[nodiscard]] TEntryId EntryAt(std::size_t index) const { return m_list.at(index); }

  // Drops every entry nobody refers to; done before every save.
  void RemoveUnreferenced();
  // Puts the list in saved order (done by TotalSize and SaveToStream when needed).
  void Sort();

  // Writes SST, its CONTINUE records and EXTSST; afterwards every entry knows its index.
  void SaveToStream(TXlsByteSink& stream);
  // Bytes SaveToStream writes (the same splitting walk, without output).
  [[nodiscard]] std::int64_t TotalSize();
  [[nodiscard]] std::int64_t SstSize();
  [[nodiscard]] std::int64_t ExtSstSize() const;

  [[nodiscard]] std::u16string Text16(TEntryId entry) const;
  [[nodiscard]] std::string Text(TEntryId entry) const;
  [[nodiscard]] std::vector<TRichRun> Runs(TEntryId entry) const;
  // The index the entry got when last saved.
  [[nodiscard]] std::uint32_t SavedIndex(TEntryId entry) const;

private:
  struct Entry {
    std::uint64_t Offset = 0;  // of the image in m_images
    std::uint32_t Size = 0;    // 0 once removed; the image: count (2), options, [runs count],
                               // [phonetic size], chars, runs, phonetic
    std::uint32_t Refs = 0;
    std::uint64_t StreamPosition = 0;
    std::uint32_t SavedIndex = 0;
    std::uint32_t Hash = 0;
    std::uint16_t RecordOffset = 0;
    bool Indexed = false;      // the entry the index finds for its image (the first of equals)
  };
  class Writer;

  TEntryId AddImage(std::string_view image, std::uint32_t initialRefs, bool mergeEqual);
  [[nodiscard]] std::string_view Image(const Entry& entry) const {
    return {m_images.data() + entry.Offset, entry.Size};
  }
  [[nodiscard]] TEntryId Find(std::string_view image, std::uint32_t hash) const;
  void Index(TEntryId id);
  void Reindex(std::size_t slots);
  [[nodiscard]] const Entry& Get(TEntryId entry) const;
  [[nodiscard]] Entry& Get(TEntryId entry);
  std::int64_t Walk(TXlsByteSink* stream);
  void WriteExtSst(TXlsByteSink& stream) const;

  std::vector<Entry> m_entries;
  std::vector<TEntryId> m_list;
  std::string m_images;
  // Open addressing over the indexed entries: each slot is (hash << 32 | id + 1), 0 free.
  std::vector<std::uint64_t> m_slots;
  std::size_t m_indexedCount = 0;
  std::string m_scratch;   // the image of the text being added
  std::int64_t m_sstSize = -1;  // SstSize while no entry comes or goes; -1 unknown
  bool m_sorted = true;
};

} // namespace foliant
