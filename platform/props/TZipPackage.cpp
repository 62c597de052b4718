/*
 * Opens a ZIP file through libzip over a descriptor of its own, every byte charged to the read
 * budget, and hands out small entries by name. The constructor first counts entries from the end
 * record and gives up on a count it cannot read or one above kMaxEntries; only then does libzip
 * open the archive through readSource, which reads from the Source held in m_source. part() reads
 * one entry whole, refusing any above the caller's size limit.
 */
#include "platform/props/TZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace foliant {

// The callback's state: libzip reaches the file, the budget and the read position only through
// this, and its error is what ZIP_SOURCE_ERROR reports.
struct TZipPackage::Source {
  OutsideFile file;
  TReadBudget& budget;
  std::uint64_t position = 0;
  zip_error_t error{};
};

namespace {

zip_int64_t readSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& s = *static_cast<TZipPackage::Source*>(state);
  const std::uint64_t size = s.file.size();
  switch (command) {
    case ZIP_SOURCE_OPEN: s.position = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Clamped to what is left: a position at or past the end asks for 0 bytes.
      const std::uint64_t wanted = std::min<std::uint64_t>(length, size - std::min(size, s.position));
      // A spent budget fails the read outright rather than letting libzip see a short file.
      if (wanted > 0 && s.budget.bytesLeft() == 0) {
        s.budget.markCutShort();
        zip_error_set(&s.error, ZIP_ER_READ, EFBIG);
        return -1;
      }
      const std::size_t got = s.budget.read(s.file.fd(), static_cast<char*>(data), wanted, s.position);
      if (got < wanted) {  // spent, or the file shrank: the package is not read further
        zip_error_set(&s.error, ZIP_ER_READ, EIO);
        return -1;
      }
      s.position += got;
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s.error, data, length);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SEEK: {
      // libzip works out the target from the whence and offset passed in data, failing where the
      // result is invalid.
      const zip_int64_t to = zip_source_seek_compute_offset(s.position, size, data, length, &s.error);
      if (to < 0) return -1;
      s.position = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(s.position);
    case ZIP_SOURCE_SUPPORTS:
      // The list ends at -1; only these commands are offered, so libzip sees a read-only, seekable
      // source.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default: zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// Little-endian: bytes 01 00 00 00 give 1.
std::uint32_t le32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

} // namespace

std::optional<std::uint64_t> zipEntryCount(int fd, std::uint64_t size, TReadBudget& budget) {
  // PKWARE APPNOTE 4.3.16: the end record (22 bytes and a comment of up to 64 KiB) ends the
  // file; its total entry count sits at offset 10, 0xFFFF when the ZIP64 record holds it.
  constexpr std::uint64_t kEndSize = 22;
  // A 100-byte file is read whole; a large one has its last 22 + 65535 = 65557 bytes read.
  const std::uint64_t tail = std::min<std::uint64_t>(size, kEndSize + 0xFFFF);
  if (tail < kEndSize) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(tail), '\0');
  if (budget.read(fd, bytes.data(), bytes.size(), size - tail) != bytes.size()) return std::nullopt;
  // Scans backward from the last place a record fits, so the record nearest the end is taken.
  for (std::size_t at = bytes.size() - kEndSize + 1; at-- > 0;) {
    if (le32(bytes.data() + at) != 0x06054b50) continue;
    const std::uint32_t count = static_cast<unsigned char>(bytes[at + 10]) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 11])) << 8;
    // The count is two little-endian bytes; the 0xFFFF mark is not followed into the ZIP64 record,
    // so such archives are not opened.
    return count == 0xFFFF ? std::nullopt : std::optional<std::uint64_t>(count);
  }
  return std::nullopt;
}

TZipPackage::TZipPackage(const std::string& path, TReadBudget& budget) {
  try {
    m_source.reset(new Source{OutsideFile::open(path), budget});
  } catch (const OutsideFileError&) {
    // Returns before libzip is involved, so part() finds no archive.
    return;  // not a regular file, or unreadable: no package
  }
  const std::optional<std::uint64_t> entries = zipEntryCount(m_source->file.fd(), m_source->file.size(), budget);
  if (!entries || *entries > kMaxEntries) return;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(readSource, m_source.get(), &error);
  if (source != nullptr) {
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (m_zip == nullptr) zip_source_free(source);  // the archive owns it only once open
  }
  zip_error_fini(&error);
}

TZipPackage::~TZipPackage() {
  if (m_zip != nullptr) zip_discard(m_zip);
}

std::optional<std::string> TZipPackage::part(const char* name, std::size_t maxBytes) const {
  if (m_zip == nullptr) return std::nullopt;
  zip_stat_t info;
  zip_stat_init(&info);
  // The size is checked before allocating, so an entry claiming more than maxBytes costs no
  // memory.
  if (zip_stat(m_zip, name, 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0 || info.size > maxBytes) {
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen(m_zip, name, 0);
  if (file == nullptr) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(info.size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  zip_fclose(file);
  if (got != bytes.size()) return std::nullopt;  // damaged entry, or the budget is spent
  return bytes;
}

} // namespace foliant
