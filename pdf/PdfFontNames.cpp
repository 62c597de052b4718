/*
 * Helpers for font names. They read the PostScript name from a raw sfnt 'name' table, reduce a
 * family name to printable ASCII, compare ASCII text without case, and turn a number into a
 * six-letter subset tag.
 */
#include "pdf/PdfFontNames.h"

#include <algorithm>
#include <cctype>

namespace foliant::pdffont {
namespace {

// Big-endian 16-bit read; the caller must check that at + 1 lies inside b.
std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

constexpr std::uint16_t kPostScriptNameId = 6;

} // namespace

std::string PostScriptNameFromNameTable(std::span<const std::uint8_t> table) {
  // 'name' header: format, count, string storage offset; then 12-byte records
  // (platform, encoding, language, name id, length, offset).
  if (table.size() < 6) return {};
  const std::size_t count = be16(table, 2);
  const std::size_t storage = be16(table, 4);
  std::string mac;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t rec = 6 + i * 12;
    // Records that run past the end of the table stop the scan.
    if (rec + 12 > table.size()) break;
    const std::uint16_t platform = be16(table, rec);
    const std::uint16_t encoding = be16(table, rec + 2);
    if (be16(table, rec + 6) != kPostScriptNameId) continue;
    const std::size_t length = be16(table, rec + 8);
    // Offsets are relative to the string storage area. The check below compares length with the
    // remaining room, so adding offset + length cannot overflow.
    const std::size_t offset = storage + be16(table, rec + 10);
    if (offset > table.size() || length > table.size() - offset) continue;
    const auto bytes = table.subspan(offset, length);
    // A non-empty Windows name is returned at once. The first Macintosh name is only kept as a
    // fallback for when no Windows record gives one.
    if (platform == 3 && encoding == 1) {
      std::string name;
      // Reads UTF-16BE code units, keeping printable ASCII; an odd trailing byte is ignored.
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const std::uint16_t c = be16(bytes, k);
        if (c >= 32 && c <= 126) name += static_cast<char>(c);
      }
      if (!name.empty()) return name;
    } else if (platform == 1 && encoding == 0 && mac.empty()) {
      for (const std::uint8_t c : bytes)
        if (c >= 32 && c <= 126) mac += static_cast<char>(c);
    }
  }
  return mac;
}

std::string CompactAsciiName(std::string_view family) {
  std::string name;
  for (const char c : family)
    if (c >= 33 && c <= 126) name += c;
  return name;
}

int CompareAsciiNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Equal up to the shorter length, the shorter text sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  // Comparing sizes first skips the scan for texts of different length.
  return a.size() == b.size() && CompareAsciiNoCase(a, b) == 0;
}

// Writes the low six base-26 digits of seed, least significant first. For seed 27: 27 % 26 = 1
// gives 'B', then 1 gives 'B', then 'A' four times, so the tag is "BBAAAA". Larger seeds lose
// their higher digits.
std::string SubsetTag(std::uint64_t seed) {
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = static_cast<char>('A' + seed % 26);
    seed /= 26;
  }
  return tag;
}

} // namespace foliant::pdffont
