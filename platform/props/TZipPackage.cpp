#include "platform/props/TZipPackage.h"

#include <unistd.h>
#include <zip.h>

#include "platform/os/OutsideFile.h"

namespace foliant {

TZipPackage::TZipPackage(const std::string& path) {
  try {
    const int fd = OutsideFile::open(path).release();
    int error = 0;
    m_zip = zip_fdopen(fd, ZIP_RDONLY, &error);
    if (m_zip == nullptr) close(fd);  // zip_fdopen keeps the descriptor only when it succeeds
  } catch (const OutsideFileError&) {
    // Not a regular file, or unreadable: no package.
  }
}

TZipPackage::~TZipPackage() {
  if (m_zip != nullptr) zip_discard(m_zip);
}

std::optional<std::string> TZipPackage::part(const char* name, std::size_t maxBytes) const {
  if (m_zip == nullptr) return std::nullopt;
  zip_stat_t info;
  zip_stat_init(&info);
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
  if (got != bytes.size()) return std::nullopt;  // damaged entry
  return bytes;
}

} // namespace foliant
