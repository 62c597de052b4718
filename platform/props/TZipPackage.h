#pragma once
// A ZIP package (OOXML, ODF) opened once for reading named parts.

#include <optional>
#include <string>

struct zip;

namespace foliant {

class TZipPackage {
public:
  // Opens read-only; check isOpen().
  explicit TZipPackage(const std::string& path);
  ~TZipPackage();
  TZipPackage(const TZipPackage&) = delete;
  TZipPackage& operator=(const TZipPackage&) = delete;

  [[nodiscard]] bool isOpen() const { return m_zip != nullptr; }
  // The bytes of a part; nullopt when absent, unreadable or larger than `maxBytes`.
  [[nodiscard]] std::optional<std::string> part(const char* name, std::size_t maxBytes = 8u << 20) const;

private:
  zip* m_zip = nullptr;
};

} // namespace foliant
