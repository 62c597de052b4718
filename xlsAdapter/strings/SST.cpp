/*
 * Keeps the shared strings as byte images in one growing block, m_images; each entry holds its
 * offset, size, reference count, hash and saved place. AddImage looks for an equal image in an
 * open-addressing table, m_slots, and then either adds a reference or appends a new entry. m_list
 * is the order of writing. Walk sorts that list, numbers the entries and streams the SST through
 * Writer, which splits it into CONTINUE records and notes where each string starts for
 * WriteExtSst. A walk without a stream only counts bytes; m_sstSize caches that count until
 * something changes.
 */
#include "xlsAdapter/strings/SST.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/strings/ExcelString.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace foliant {
namespace {

constexpr std::uint16_t kSstId = 0x00FC;
constexpr std::uint16_t kExtSstId = 0x00FF;
// This is one record's header plus its largest data, and Writer's buffer holds exactly one record.
constexpr std::size_t kRecordLimit = kRecordHeaderSize + kMaxRecordDataSize;  // 8228
constexpr std::size_t kMinRoomForString = 32;

// The fields of an entry image.
struct ImageView {
  std::uint16_t count = 0;
  std::uint8_t options = 0;
  std::size_t headerSize = 0;  // count, options and the optional fields
  std::string_view chars;
  std::string_view tail;       // runs and phonetic block

  explicit ImageView(std::string_view image) {
    // A removed entry has size 0, so every field stays zero and its count reads as 0.
    if (image.size() < 3) {
      return;  // a removed entry
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(image[i]); };
    count = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    options = byte(2);
    // For example, a rich and phonetic entry has a header of 3 + 2 + 4 = 9 bytes.
    headerSize = 3 + ((options & kStrOptionRich) ? 2 : 0) + ((options & kStrOptionPhonetic) ? 4 : 0);
    const std::size_t charBytes = std::size_t{count} * ((options & kStrOption16Bit) ? 2 : 1);
    // substr clamps, so an image cut short gives shorter views instead of reading past the end.
    chars = image.substr(headerSize, charBytes);
    tail = image.substr(headerSize + charBytes);
  }
  [[nodiscard]] bool Wide() const { return (options & kStrOption16Bit) != 0; }
  [[nodiscard]] std::uint16_t Char(std::size_t i) const {
    return Wide() ? static_cast<std::uint16_t>(static_cast<std::uint8_t>(chars[2 * i]) |
                                               static_cast<std::uint8_t>(chars[2 * i + 1]) << 8)
                  : static_cast<std::uint8_t>(chars[i]);
  }
};

} // namespace

// The SST writer: one record buffer of 8,228 bytes, closed into a CONTINUE record whenever
// it is full. With no stream it only counts.
class TSST::Writer {
public:
  Writer(TXlsByteSink* stream, std::uint32_t totalRefs, std::uint32_t distinct) : m_stream(stream) {
    // Bytes at offset 0 hold the id, at 2 the length (filled in by Flush), at 4 the total
    // references and at 8 the distinct count; the strings begin at 12.
    m_streamStart = stream != nullptr ? stream->GetPosition() : 0;
    SetWord(m_buffer, 0, kSstId);
    SetCardinal(m_buffer, 4, totalRefs);
    SetCardinal(m_buffer, 8, distinct);
    m_position = 12;
  }

  void StartString(Entry& entry) {
    if (kRecordLimit - m_position < kMinRoomForString) {
      ContinueRecord();  // a string never starts in the last 31 bytes of a record
    }
    if (m_stream != nullptr) {
      // This is the stream start, plus the bytes already flushed, plus the place in the current
      // buffer. With one record of 8,228 bytes flushed, a string at offset 100 gives start +
      // 8,328; RecordOffset counts from the record header.
      entry.StreamPosition = m_streamStart + static_cast<std::uint64_t>(m_total) + m_position;
      entry.RecordOffset = static_cast<std::uint16_t>(m_position);
    }
  }

  void WriteString(std::string_view image) {
    const ImageView view(image);
    Put(image.data(), 2);  // character count
    // optionAt remembers where the live option byte is, so each chunk can set or clear bit 0 for
    // its own characters.
    std::size_t optionAt = m_position;
    Put(image.data() + 2, view.headerSize - 2);  // option byte, run count, phonetic size
    std::size_t next = 0;
    // Each pass writes the largest chunk that fits the current record and picks the 8-bit or the
    // 16-bit form for that chunk alone.
    while (next < view.count) {
      const std::size_t left = view.count - next;
      const std::size_t room = kRecordLimit - m_position;
      std::size_t fit8 = std::min(left, room);
      const std::size_t fit16 = std::min(left, room / 2);
      if (view.Wide()) {
        // In a wide string, only the leading characters below 256 can take the 8-bit form.
        std::size_t narrow = 0;
        while (narrow < fit8 && view.Char(next + narrow) < 256) {
          ++narrow;
        }
        fit8 = narrow;
      }
      // The 8-bit form wins when it fits at least as many characters. With room 100 and 30 wide
      // characters all below 256, fit8 and fit16 are both 30, so 30 bytes are written. If the
      // first character is 256 or above, fit8 is 0, so the 16-bit form is used.
      if (fit8 >= fit16) {
        if (!view.Wide()) {
          Put(view.chars.data() + next, fit8);
        } else if (m_stream != nullptr) {
          for (std::size_t i = 0; i < fit8; ++i) {
            m_buffer[m_position++] = static_cast<std::uint8_t>(view.Char(next + i));
          }
        } else {
          m_position += fit8;
        }
        m_buffer[optionAt] &= static_cast<std::uint8_t>(~kStrOption16Bit);
        next += fit8;
      } else {
        if (m_stream != nullptr) {
          std::memcpy(m_buffer.data() + m_position, view.chars.data() + 2 * next, 2 * fit16);
        }
        m_position += 2 * fit16;
        m_buffer[optionAt] |= kStrOption16Bit;
        next += fit16;
      }
      // A new record is opened only when characters remain; a string that ends exactly at the
      // record's end leaves the record as it is.
      if (next < view.count) {
        ContinueRecord();
        optionAt = m_position;
        m_buffer[m_position++] = 0;  // a fresh option byte; the next chunk sets bit 0
      }
    }
    // The runs and the phonetic block follow the characters.
    PutInWholeUnits(view.tail);
  }

  std::int64_t Finish() {
    Flush();
    // The total includes every record header, the last record's included.
    return m_total;
  }

private:
  // Without a stream the walk only counts.
  void Put(const char* data, std::size_t count) {
    if (m_stream != nullptr) {
      std::memcpy(m_buffer.data() + m_position, data, count);
    }
    m_position += count;
  }

  // Runs and phonetic bytes go on in chunks of whole 4-byte units, so no run is cut.
  void PutInWholeUnits(std::string_view bytes) {
    while (!bytes.empty()) {
      // The room is rounded down to whole units: 10 free bytes give 8. A last chunk that is
      // shorter than 4 bytes still goes in whole.
      const std::size_t room = (kRecordLimit - m_position) / 4 * 4;
      if (room == 0) {
        ContinueRecord();
        continue;
      }
      const std::size_t n = std::min(bytes.size(), room);
      Put(bytes.data(), n);
      bytes.remove_prefix(n);
      if (!bytes.empty()) {
        ContinueRecord();
      }
    }
  }

  void Flush() {
    // The length field is set even without a stream, and it excludes the 4-byte header.
    SetWord(m_buffer, 2, static_cast<std::uint16_t>(m_position - kRecordHeaderSize));
    if (m_stream != nullptr) {
      m_stream->WriteData(m_buffer.data(), m_position);
    }
    m_total += static_cast<std::int64_t>(m_position);
  }

  void ContinueRecord() {
    Flush();
    // The buffer is reused: only the id changes, and Flush sets the length later.
    SetWord(m_buffer, 0, kContinueRecordId);
    m_position = kRecordHeaderSize;
  }

  TXlsByteSink* m_stream;
  std::array<std::uint8_t, kRecordLimit> m_buffer{};
  std::size_t m_position = 0;
  std::int64_t m_total = 0;
  std::uint64_t m_streamStart = 0;
};

const TSST::Entry& TSST::Get(TEntryId entry) const {
  // An id of a removed entry can still be fetched, because entries are never erased from
  // m_entries.
  if (entry >= m_entries.size()) {
    throw std::out_of_range("no such shared string");
  }
  return m_entries[entry];
}

TSST::Entry& TSST::Get(TEntryId entry) { return const_cast<Entry&>(std::as_const(*this).Get(entry)); }

TSST::TEntryId TSST::Find(std::string_view image, std::uint32_t hash) const {
  if (m_slots.empty()) {
    return kNoEntry;
  }
  // The table size is always a power of two, so the mask stands in for a modulo. A slot packs the
  // hash in its high 32 bits and id + 1 in its low bits, so 0 means empty. The loop ends because
  // Index keeps the table at most half full.
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = m_slots[at];
    if (slot == 0) {
      return kNoEntry;
    }
    if (static_cast<std::uint32_t>(slot >> 32) == hash) {
      const auto id = static_cast<TEntryId>((slot & 0xFFFFFFFF) - 1);
      if (Image(m_entries[id]) == image) {
        return id;
      }
    }
  }
}

void TSST::Index(TEntryId id) {
  // The table grows once it would become more than half full, starting at 1,024 slots and doubling
  // from there.
  if (2 * (m_indexedCount + 1) > m_slots.size()) {
    Reindex(std::max<std::size_t>(1024, 2 * m_slots.size()));
  }
  Entry& e = m_entries[id];
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = e.Hash & mask;
  while (m_slots[at] != 0) {
    at = (at + 1) & mask;
  }
  m_slots[at] = std::uint64_t{e.Hash} << 32 | (std::uint64_t{id} + 1);
  e.Indexed = true;
  ++m_indexedCount;
}

void TSST::Reindex(std::size_t slots) {
  m_slots.assign(slots, 0);
  m_indexedCount = 0;
  // Only entries still in m_list and still marked Indexed go back into the new table.
  for (const TEntryId id : m_list) {
    if (m_entries[id].Indexed) {
      Index(id);
    }
  }
}

void TSST::Reserve(std::size_t count) {
  // The count is an upper bound: past a million texts, growing costs little in comparison.
  count = std::min<std::size_t>(count, std::size_t{1} << 20);
  m_entries.reserve(m_entries.size() + count);
  m_list.reserve(m_list.size() + count);
}

TSST::TEntryId TSST::AddImage(std::string_view image, std::uint32_t initialRefs, bool mergeEqual) {
  // The image bytes are hashed and the result is cut to 32 bits.
  const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(image));
  const TEntryId found = Find(image, hash);
  // The lookup also runs when merging is off, because its result decides whether the new entry is
  // indexed.
  if (mergeEqual && found != kNoEntry) {
    AddRef(found);
    return found;
  }
  const auto id = static_cast<TEntryId>(m_entries.size());
  m_entries.push_back(Entry{m_images.size(), static_cast<std::uint32_t>(image.size()), initialRefs, 0, 0, hash, 0, false});
  // The image goes at the end of the block, and the block's old size becomes the entry's offset.
  m_images.append(image);
  m_list.push_back(id);
  if (found == kNoEntry) {
    Index(id);  // equal images after the first (as loaded) are kept, not indexed
  }
  // Any addition makes the sort order and the cached size stale.
  m_sorted = false;
  m_sstSize = -1;
  return id;
}

TSST::TEntryId TSST::AddString(std::u16string_view text, std::span<const TRichRun> runs) {
  // The string is built with width 2 and one reference, and it merges with an equal image that
  // already exists.
  const TExcelString s(2, text, false, runs);
  const TRecordData image = s.Image(true);
  return AddImage({reinterpret_cast<const char*>(image.data()), image.size()}, 1, true);
}

TSST::TEntryId TSST::AddString(std::string_view utf8, std::span<const TRichRun> runs) {
  // An ASCII text has one UTF-16 unit per byte, so this image matches what TExcelString builds,
  // and both paths merge. For "abc" it is 03 00 00 61 62 63.
  if (runs.empty() && utf8.size() <= kMaxCellTextUnits && utf8::isAscii(utf8)) {
    // An ASCII text's image without a detour through UTF-16: its count, option 0 (8-bit
    // characters), its bytes.
    m_scratch.resize(3);
    m_scratch[0] = static_cast<char>(utf8.size() & 0xFF);
    m_scratch[1] = static_cast<char>(utf8.size() >> 8);
    m_scratch[2] = 0;
    m_scratch.append(utf8);
    return AddImage(m_scratch, 1, true);
  }
  return AddString(std::u16string_view(Utf8ToUtf16(utf8)), runs);
}

void TSST::AddRef(TEntryId entry) {
  Entry& e = Get(entry);
  // The count raises at the 32-bit maximum instead of wrapping to 0.
  if (e.Refs == 0xFFFFFFFF) {
    RaiseXls(TXlsMessage::TooManyEntries, {std::int64_t{e.Refs} + 1, std::int64_t{0xFFFFFFFF}});
  }
  ++e.Refs;
}

void TSST::ReleaseRef(TEntryId entry) {
  Entry& e = Get(entry);
  // Releasing at zero leaves the count at zero.
  if (e.Refs > 0) {
    --e.Refs;
  }
}

std::uint32_t TSST::RefCount(TEntryId entry) const { return Get(entry).Refs; }

void TSST::LoadFromRecord(const TBaseRecord& sstRecord) {
  // Offset 0 holds the total references and offset 4 the distinct count; the strings start at 8.
  if (sstRecord.Data().size() < 8) {
    RaiseInvalidRecord(sstRecord.Id());
  }
  const std::uint32_t distinct = sstRecord.GetCardinal(4);
  const TBaseRecord* record = &sstRecord;
  std::size_t position = 8;
  for (std::uint32_t i = 0; i < distinct; ++i) {
    const TExcelString s = TExcelString::CreateFromData(2, record, position);
    const TRecordData image = s.Image(true);
    // Loaded entries start with no references and never merge, so an entry's id matches its place
    // in the file even when texts repeat.
    AddImage({reinterpret_cast<const char*>(image.data()), image.size()}, 0, false);
  }
}

void TSST::RemoveUnreferenced() {
  bool indexedRemoved = false;
  const std::size_t before = m_list.size();
  // Only m_list shrinks, so entry ids stay valid.
  std::erase_if(m_list, [&](TEntryId id) {
    Entry& e = m_entries[id];
    if (e.Refs != 0) {
      return false;
    }
    indexedRemoved |= e.Indexed;
    e.Indexed = false;
    e.Size = 0;  // nobody can refer to it again (the block is not compacted)
    return true;
  });
  if (m_list.size() != before) {
    m_sstSize = -1;
  }
  if (indexedRemoved) {
    // Linear probing cannot delete a slot, so the table is rebuilt at the same size to drop the
    // removed entries.
    Reindex(m_slots.size());
  }
}

void TSST::Sort() {
  // By image size, then image bytes as unsigned bytes (memcmp); equal images by entry id.
  // The first sixteen bytes, as two big-endian words, decide most comparisons without a
  // look at the block (the first three are the count and the options, equal for texts of
  // one size).
  struct Key {
    std::uint64_t Head;
    std::uint64_t Next;
    std::uint32_t Size;
    TEntryId Id;
  };
  // Big-endian words compare in the same order as memcmp compares the bytes.
  const auto bigEndian = [](const unsigned char* bytes) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {
      word = word << 8 | bytes[i];
    }
    return word;
  };
  std::vector<Key> keys;
  keys.reserve(m_list.size());
  for (const TEntryId id : m_list) {
    const std::string_view image = Image(m_entries[id]);
    unsigned char bytes[16] = {};
    // Images shorter than 16 bytes are padded with zeros; images of equal size pad alike, so the
    // padding never decides the order.
    std::memcpy(bytes, image.data(), std::min<std::size_t>(16, image.size()));
    keys.push_back(Key{bigEndian(bytes), bigEndian(bytes + 8), static_cast<std::uint32_t>(image.size()), id});
  }
  std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.Size != b.Size) {
      return a.Size < b.Size;
    }
    if (a.Head != b.Head) {
      return a.Head < b.Head;
    }
    if (a.Next != b.Next) {
      return a.Next < b.Next;
    }
    // The sizes are equal at this point, so the rest of both images can be compared byte by byte.
    if (a.Size > 16) {
      const int order = std::memcmp(m_images.data() + m_entries[a.Id].Offset + 16,
                                    m_images.data() + m_entries[b.Id].Offset + 16, a.Size - 16);
      if (order != 0) {
        return order < 0;
      }
    }
    // std::sort is not stable, so the tie on id keeps the output the same from run to run.
    return a.Id < b.Id;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) {
    m_list[k] = keys[k].Id;
  }
  m_sorted = true;
}

std::int64_t TSST::Walk(TXlsByteSink* stream) {
  if (!m_sorted) {
    Sort();
  }
  std::uint64_t totalRefs = 0;
  for (std::size_t k = 0; k < m_list.size(); ++k) {
    Entry& e = m_entries[m_list[k]];
    // Every written entry must have a reference, so RemoveUnreferenced has to run before any walk.
    if (e.Refs == 0) {
      throw std::logic_error("Refs should be >0");
    }
    totalRefs += e.Refs;
    if (stream != nullptr) {
      // Only a walk that writes changes the saved indexes.
      e.SavedIndex = static_cast<std::uint32_t>(k);
    }
  }
  Writer writer(stream, static_cast<std::uint32_t>(totalRefs), static_cast<std::uint32_t>(m_list.size()));
  for (const TEntryId id : m_list) {
    Entry& e = m_entries[id];
    writer.StartString(e);
    writer.WriteString(Image(e));
  }
  return writer.Finish();
}

std::int64_t TSST::SstSize() {
  // A value of -1 marks the cache as stale. The counting walk also sorts, which sets m_sorted.
  if (m_sstSize < 0) {
    m_sstSize = Walk(nullptr);
  }
  return m_sstSize;
}

std::int64_t TSST::ExtSstSize() const {
  if (m_list.empty()) {
    return 6;
  }
  // Each bucket holds at least 8 strings. For 1,000 strings there are 8 per bucket and 125
  // buckets, giving 8 × 125 + 6 = 1,006.
  const std::size_t perBucket = std::max<std::size_t>(8, m_list.size() / 128 + 1);
  const std::size_t buckets = (m_list.size() - 1) / perBucket + 1;
  return static_cast<std::int64_t>(8 * buckets + 6);
}

std::int64_t TSST::TotalSize() { return SstSize() + ExtSstSize(); }

void TSST::WriteExtSst(TXlsByteSink& stream) const {
  const std::size_t perBucket = std::max<std::size_t>(8, m_list.size() / 128 + 1);
  const std::size_t buckets = m_list.empty() ? 0 : (m_list.size() - 1) / perBucket + 1;
  stream.WriteWord(kExtSstId);
  stream.WriteWord(static_cast<std::uint16_t>(8 * buckets + 2));
  stream.WriteWord(static_cast<std::uint16_t>(perBucket));
  for (std::size_t k = 0; k < m_list.size(); k += perBucket) {
    const Entry& e = m_entries[m_list[k]];
    // The position is cut to 32 bits and is valid only after a walk with a stream, which
    // SaveToStream runs first.
    stream.WriteCardinal(static_cast<std::uint32_t>(e.StreamPosition));
    stream.WriteWord(e.RecordOffset);
    stream.WriteWord(0);
  }
}

void TSST::SaveToStream(TXlsByteSink& stream) {
  Walk(&stream);
  WriteExtSst(stream);
}

std::u16string TSST::Text16(TEntryId entry) const {
  const ImageView view(Image(Get(entry)));
  std::u16string text;
  text.reserve(view.count);
  for (std::size_t i = 0; i < view.count; ++i) {
    // 8-bit characters are widened unit by unit, without any decoding.
    text += static_cast<char16_t>(view.Char(i));
  }
  return text;
}

std::string TSST::Text(TEntryId entry) const { return Utf16ToUtf8(Text16(entry)); }

std::vector<TRichRun> TSST::Runs(TEntryId entry) const {
  const ImageView view(Image(Get(entry)));
  std::vector<TRichRun> runs;
  if (!(view.options & kStrOptionRich)) {
    return runs;
  }
  const std::string_view image = Image(Get(entry));
  // The run count comes from the two bytes right after the option byte. The runs open the tail,
  // and a tail that is too short gives fewer runs.
  const std::size_t runCount = static_cast<std::uint8_t>(image[3]) | static_cast<std::uint8_t>(image[4]) << 8;
  for (std::size_t i = 0; i < runCount && 4 * i + 4 <= view.tail.size(); ++i) {
    const auto word = [&](std::size_t at) {
      return static_cast<std::uint16_t>(static_cast<std::uint8_t>(view.tail[at]) |
                                        static_cast<std::uint8_t>(view.tail[at + 1]) << 8);
    };
    runs.push_back(TRichRun{word(4 * i), word(4 * i + 2)});
  }
  return runs;
}

// The index is the one set by the most recent SaveToStream.
std::uint32_t TSST::SavedIndex(TEntryId entry) const { return Get(entry).SavedIndex; }

} // namespace foliant
