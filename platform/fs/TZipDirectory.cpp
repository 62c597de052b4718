/*
 * Reads only the central directory of a ZIP file, from disk or from memory, and turns its entries
 * into shell items. read and parse each build a Cursor whose loader fetches byte ranges.
 * readEntries then finds the end record, follows the ZIP64 records when a field is saturated, and
 * decodes each header with its name and extras. Every read passes the Cursor's bounds checks, and
 * any fault throws TZipError. children lists one folder level of the parsed entries.
 */
#include "platform/fs/TZipDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "platform/base/CodePages.h"
#include "platform/base/TimeNs.h"
#include "platform/base/Utf8.h"
#include "platform/fs/FileNameText.h"
#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kDirectoryHeader = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kHeaderSize = 46;

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    utf8::append(out, codepage::cp437ToUnicode(b));
  }
  return out;
}

// The date packs years since 1980 in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0
// to 4. A zero date clamps to 1980-01-01, and a seconds field of 30 gives 60, which is held to 59.
std::int64_t dosTimeToNs(std::uint16_t time, std::uint16_t date) {
  // Every field is held in its range, so the years 1980 to 2107 always give a time.
  const TCivilTime civil{1980 + (date >> 9),         std::clamp((date >> 5) & 0x0F, 1, 12),
                         std::clamp(date & 0x1F, 1, 31), std::min(time >> 11, 23),
                         std::min((time >> 5) & 0x3F, 59), std::min((time & 0x1F) * 2, 59)};
  return nsFromUtc(civil).value_or(0);
}

// Bounds-checked little-endian reads over the file. Only the parts asked for are loaded
// (the tail with the end record, then the central directory), so a ZIP file of any size
// costs only its directory.
class Cursor {
public:
  using Loader = std::function<std::string(std::uint64_t offset, std::uint64_t length)>;
  // The label is held by reference, so the string passed in must outlive the Cursor.
  Cursor(std::uint64_t fileSize, Loader loader, const std::string& label)
      : m_size(fileSize), m_load(std::move(loader)), m_label(label) {}

  [[noreturn]] void fail(const std::string& what, std::uint64_t offset) const {
    throw TZipError("Corrupt ZIP file \"" + decodeFileName(m_label) + "\": " + what +
                    " (offset " + std::to_string(offset) + ")");
  }
  // Makes [offset, offset + length) readable; fails when it is not inside the file.
  void need(std::uint64_t offset, std::uint64_t length, const char* what) const {
    // Written so that offset + length is never computed and cannot wrap around.
    if (offset > m_size || length > m_size - offset) {
      fail(std::string(what) + " lies outside the file", offset);
    }
    // A range already inside a loaded window is not loaded again; otherwise exactly this range is
    // loaded and kept.
    if (window(offset, length) == nullptr) m_windows.push_back({offset, m_load(offset, length)});
  }
  [[nodiscard]] std::uint64_t le(std::uint64_t offset, int width) const {
    need(offset, width, "a field");
    const Window* w = window(offset, width);
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
      // Builds from the highest byte down, so bytes 01 02 at width 2 give 0x0201.
      v = (v << 8) | static_cast<unsigned char>(w->bytes[offset - w->start + i]);
    }
    return v;
  }
  [[nodiscard]] std::string_view slice(std::uint64_t offset, std::uint64_t length,
                                       const char* what) const {
    need(offset, length, what);
    const Window* w = window(offset, length);
    return std::string_view(w->bytes).substr(offset - w->start, length);
  }
  [[nodiscard]] std::uint64_t size() const { return m_size; }

private:
  struct Window {
    std::uint64_t start;
    std::string bytes;
  };
  [[nodiscard]] const Window* window(std::uint64_t offset, std::uint64_t length) const {
    for (const Window& w : m_windows) {
      if (offset >= w.start && offset - w.start <= w.bytes.size() &&
          length <= w.bytes.size() - (offset - w.start)) {
        return &w;
      }
    }
    return nullptr;
  }

  std::uint64_t m_size;
  Loader m_load;
  const std::string& m_label;
  // Mutable so the const readers can cache what they load; windows are never dropped while the
  // Cursor lives.
  mutable std::vector<Window> m_windows;
};

struct DirectoryPlace {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

std::uint64_t findEndRecord(const Cursor& c) {
  if (c.size() < kEndSize) c.fail("the file is too short to be a ZIP file", 0);
  // The end record and its ZIP64 locator sit in the last 64 KiB + 98 bytes.
  const std::uint64_t tail = std::min<std::uint64_t>(c.size(), kEndSize + 0xFFFF + 76);
  c.need(c.size() - tail, tail, "the end of the file");
  // The record is at least 22 bytes and its comment at most 0xFFFF bytes, so it cannot start
  // before size - 22 - 0xFFFF.
  const std::uint64_t lowest = c.size() > kEndSize + 0xFFFF ? c.size() - kEndSize - 0xFFFF : 0;
  for (std::uint64_t at = c.size() - kEndSize + 1; at-- > lowest;) {
    // Scans downward from the last possible start; a match counts only when its comment length
    // ends within the file. In a 100-byte file with no comment, the first try at 78 succeeds.
    if (c.le(at, 4) == kEndOfDirectory && at + kEndSize + c.le(at + 20, 2) <= c.size()) return at;
  }
  c.fail("no end of central directory record", c.size());
}

DirectoryPlace locateDirectory(const Cursor& c) {
  const std::uint64_t end = findEndRecord(c);
  // Entry count, directory size and directory offset come from the end record at offsets 10, 12
  // and 16.
  DirectoryPlace place{c.le(end + 10, 2), c.le(end + 12, 4), c.le(end + 16, 4)};
  const bool zip64 = place.entries == 0xFFFF || place.size == 0xFFFFFFFF ||
                     place.offset == 0xFFFFFFFF;
  // The ZIP64 locator is tried only when a field is saturated and 20 bytes precede the end record;
  // otherwise the 32-bit values stand.
  if (zip64 && end >= 20 && c.le(end - 20, 4) == kZip64Locator) {
    const std::uint64_t record = c.le(end - 20 + 8, 8);
    if (c.le(record, 4) != kZip64End) c.fail("bad ZIP64 end of central directory record", record);
    place = {c.le(record + 32, 8), c.le(record + 40, 8), c.le(record + 48, 8)};
  }
  // Loads the whole directory into one window, so every header read below is served from memory.
  c.need(place.offset, place.size, "the central directory");
  // Each header takes at least 46 bytes: a count the directory cannot hold is a lie.
  if (place.entries > place.size / kHeaderSize) {
    c.fail("entry count " + std::to_string(place.entries) + " exceeds the central directory",
           place.offset);
  }
  return place;
}

// ZIP64 extended information (header id 1) replaces the 32-bit fields that are 0xFFFFFFFF.
void applyZip64Extra(const Cursor& c, std::uint64_t extra, std::uint64_t extraLength,
                     TZipEntry& entry) {
  std::uint64_t at = extra;
  const std::uint64_t end = extra + extraLength;
  while (at + 4 <= end) {
    const std::uint64_t id = c.le(at, 2);
    const std::uint64_t length = c.le(at + 2, 2);
    if (at + 4 + length > end) c.fail("an extra field overruns its header", at);
    if (id == 1) {
      std::uint64_t field = at + 4;
      // Size comes first and compressed size second, each present only when its 32-bit field was
      // saturated, so field advances only past a value that was taken.
      if (entry.size == 0xFFFFFFFF && field + 8 <= at + 4 + length) {
        entry.size = c.le(field, 8);
        field += 8;
      }
      if (entry.compressedSize == 0xFFFFFFFF && field + 8 <= at + 4 + length) {
        entry.compressedSize = c.le(field, 8);
      }
    }
    at += 4 + length;
  }
}

} // namespace

namespace {

std::vector<TZipEntry> readEntries(const Cursor& c) {
  const DirectoryPlace place = locateDirectory(c);
  std::vector<TZipEntry> entries;
  entries.reserve(place.entries);
  std::uint64_t at = place.offset;
  const std::uint64_t end = place.offset + place.size;
  for (std::uint64_t i = 0; i < place.entries; ++i) {
    // The 46-byte fixed part must fit before it is read, and the whole header with its name, extra
    // field and comment must fit before moving on.
    if (at + kHeaderSize > end) c.fail("entry " + std::to_string(i) + " lies past the directory", at);
    if (c.le(at, 4) != kDirectoryHeader) c.fail("entry " + std::to_string(i) + " has a bad signature", at);
    const std::uint64_t flags = c.le(at + 8, 2);
    const std::uint64_t nameLength = c.le(at + 28, 2);
    const std::uint64_t extraLength = c.le(at + 30, 2);
    const std::uint64_t commentLength = c.le(at + 32, 2);
    const std::uint64_t next = at + kHeaderSize + nameLength + extraLength + commentLength;
    if (next > end) c.fail("entry " + std::to_string(i) + " overruns the central directory", at);
    const std::string_view rawName = c.slice(at + kHeaderSize, nameLength, "an entry name");
    TZipEntry entry;
    // When bit 0x800 of the flags is set, the name goes through decodeFileName; otherwise each
    // byte maps through code page 437.
    entry.name = (flags & 0x800) != 0 ? decodeFileName(rawName) : cp437ToUtf8(rawName);
    // Backslashes become slashes, so such names nest like the others in children.
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    entry.folder = !entry.name.empty() && entry.name.back() == '/';
    entry.compressedSize = c.le(at + 20, 4);
    entry.size = c.le(at + 24, 4);
    entry.modifiedNs = dosTimeToNs(static_cast<std::uint16_t>(c.le(at + 12, 2)),
                                   static_cast<std::uint16_t>(c.le(at + 14, 2)));
    // Runs after the 32-bit sizes are set, since it replaces only those equal to 0xFFFFFFFF.
    applyZip64Extra(c, at + kHeaderSize + nameLength, extraLength, entry);
    entries.push_back(std::move(entry));
    at = next;
  }
  return entries;
}

} // namespace

TZipDirectory TZipDirectory::parse(std::string_view bytes, const std::string& label) {
  // The loader copies out of bytes, which must stay alive while c is used; bytes.size() bounds
  // every range, so substr stays in range.
  const Cursor c(bytes.size(), [&](std::uint64_t offset, std::uint64_t length) {
    return std::string(bytes.substr(offset, length));
  }, label);
  TZipDirectory directory;
  directory.m_entries = readEntries(c);
  return directory;
}

bool hasZipExtension(std::string_view name) {
  if (name.size() < 4)
    return false;
  // Only ASCII letters are upper-cased, so "a.Zip" matches and other bytes compare as they are.
  std::string ending(name.substr(name.size() - 4));
  for (char& c : ending)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return ending == ".ZIP";
}

bool isZipFile(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a regular .zip file counts and a folder named x.zip does not.
  return hasZipExtension(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TZipDirectory TZipDirectory::read(const std::string& path) {
  // A name ending in .zip may stand for a named pipe or a device: only a regular file is read.
  const OutsideFile file = [&] {
    try {
      return OutsideFile::open(path);
    } catch (const OutsideFileError& error) {
      throw TZipError("Cannot open ZIP file \"" + decodeFileName(path) + "\": " + error.reason());
    }
  }();
  const int fd = file.fd();
  const auto load = [&](std::uint64_t offset, std::uint64_t length) {
    std::string bytes(length, '\0');
    std::uint64_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues from where it stopped; a
    // return of 0 before length is reached means the file ended early.
    while (done < length) {
      const ssize_t n = pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
      if (n <= 0) {
        throw TZipError("Cannot read ZIP file \"" + decodeFileName(path) + "\": " +
                        (n < 0 ? std::strerror(errno) : "the file ended early"));
      }
      done += static_cast<std::uint64_t>(n);
    }
    return bytes;
  };
  TZipDirectory directory;
  const Cursor c(file.size(), load, path);
  directory.m_entries = readEntries(c);
  return directory;
}

std::vector<TShellItem> TZipDirectory::children(const std::string& zipPath,
                                                std::string_view prefix) const {
  std::vector<TShellItem> items;
  std::unordered_set<std::string> seen;
  for (const TZipEntry& entry : m_entries) {
    std::string_view name(entry.name);
    // Skips names outside the prefix, and the folder's own entry, whose name equals the prefix.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    name.remove_prefix(prefix.size());
    const std::size_t slash = name.find('/');
    const bool folder = slash != std::string_view::npos;
    const std::string_view child = name.substr(0, slash);
    // Only the first entry naming a child counts; an empty child from a doubled slash is skipped.
    if (child.empty() || !seen.insert(std::string(child)).second) continue;
    TShellItem item;
    item.name = std::string(child);
    item.folder = folder;
    item.path = zipPath + "/" + std::string(prefix) + item.name;
    // With zipPath "/x.zip" and prefix "a/", entry "a/b.txt" gives path "/x.zip/a/b.txt" and
    // location "/x.zip/a".
    item.location = zipPath + (prefix.empty() ? "" : "/" + std::string(prefix.substr(0, prefix.size() - 1)));
    item.type = folder ? "Folder" : "Compressed file";
    // A folder takes a time only from its own entry, such as "a/"; a folder first implied by
    // "a/b.txt" keeps 0 (unknown), and folders keep size -1.
    if (!folder || slash + 1 == name.size()) item.modifiedNs = entry.modifiedNs;
    if (!folder) item.size = static_cast<std::int64_t>(entry.size);
    items.push_back(std::move(item));
  }
  return items;
}

} // namespace foliant
