#pragma once
// A ZIP package (OOXML, ODF) opened once for reading named parts. The ZIP library reads
// through the descriptor the opener gave (never a copy of its own) and within the read
// budget; a package whose directory lists more entries than any document needs is not
// opened, since the library's cost grows with every entry.

#include <memory>
#include <optional>
#include <string>

#include "platform/os/OutsideFile.h"
#include "platform/props/TReadBudget.h"

struct zip;

namespace foliant {

class TZipPackage {
public:
  // Documents hold tens to a few thousand parts.
  static constexpr std::uint64_t kMaxEntries = 10'000;

  // Opens read-only; check isOpen(). `budget` must outlive the package.
  TZipPackage(const std::string& path, TReadBudget& budget);
  ~TZipPackage();
  TZipPackage(const TZipPackage&) = delete;
  TZipPackage& operator=(const TZipPackage&) = delete;

  [[nodiscard]] bool isOpen() const { return m_zip != nullptr; }
  // The bytes of a part; nullopt when absent, unreadable or larger than `maxBytes`.
  [[nodiscard]] std::optional<std::string> part(const char* name, std::size_t maxBytes = 8u << 20) const;

  struct Source;  // what the library reads through

private:
  std::unique_ptr<Source> m_source;
  zip* m_zip = nullptr;
};

// The entry count the end of a ZIP file states (its last 64 KiB), read within `budget`;
// nullopt when no end record is found or the count needs ZIP64.
[[nodiscard]] std::optional<std::uint64_t> zipEntryCount(int fd, std::uint64_t size, TReadBudget& budget);

} // namespace foliant
