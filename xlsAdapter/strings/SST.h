#pragma once
// The shared string table: every cell text of the workbook once, with the number of text
// cells that refer to it, written as the SST record (split into CONTINUE records at the
// BIFF8 record limit) and its EXTSST index.
//
// Entries are found through a hash of their string image, so adding a text costs O(1) on
// average; the list is put in its saved order (by image size, then image bytes) once per
// save. Entry ids never change while the table lives, so cells hold them safely; reference
// counts are 32-bit.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/strings/RichString.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    std::string Image;  // count (2), options, [runs count], [phonetic size], chars, runs, phonetic
    std::uint32_t Refs = 0;
    std::uint64_t StreamPosition = 0;
    std::uint16_t RecordOffset = 0;
    std::uint32_t SavedIndex = 0;
  };
  class Writer;

  TEntryId AddImage(std::string image, std::uint32_t initialRefs, bool mergeEqual);
  [[nodiscard]] const Entry& Get(TEntryId entry) const;
  [[nodiscard]] Entry& Get(TEntryId entry);
  std::int64_t Walk(TXlsByteSink* stream);
  void WriteExtSst(TXlsByteSink& stream) const;

  std::deque<Entry> m_entries;  // a deque: entries never move, so the index keys stay valid
  std::vector<TEntryId> m_list;
  std::unordered_map<std::string_view, TEntryId> m_index;
  bool m_sorted = true;
};

} // namespace foliant
