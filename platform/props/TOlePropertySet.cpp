#include "platform/props/TOlePropertySet.h"

#include <iconv.h>

#include <cerrno>

#include <optional>
#include <stdexcept>

#include "platform/base/CodePages.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/TimeNs.h"
#include "platform/base/Utf16.h"
#include "platform/props/MediaText.h"

namespace foliant {
namespace {

constexpr std::uint16_t kVtI2 = 2, kVtI4 = 3, kVtLpstr = 30, kVtLpwstr = 31, kVtFiletime = 64;
constexpr std::uint32_t kCodePagePid = 1;

class Reader {
public:
  explicit Reader(std::string_view data) : m_data(data) {}
  std::uint32_t u32(std::size_t at) const {
    need(at, 4);
    return loadLE32(&m_data[at]);
  }
  std::uint16_t u16(std::size_t at) const {
    need(at, 2);
    return loadLE16(&m_data[at]);
  }
  std::string_view bytes(std::size_t at, std::size_t n) const {
    need(at, n);
    return m_data.substr(at, n);
  }
  void need(std::size_t at, std::size_t n) const {
    if (at > m_data.size() || n > m_data.size() - at) {
      throw std::runtime_error("property set stream cut short at offset " + std::to_string(at));
    }
  }

private:
  std::string_view m_data;
};

// UTF-16 (little- or big-endian) up to the first NUL unit.
std::string fromUtf16(std::string_view bytes, bool bigEndian = false) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint16_t le = loadLE16(&bytes[i]);
    const auto unit = static_cast<char16_t>(bigEndian ? static_cast<std::uint16_t>(le >> 8 | le << 8) : le);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return utf16ToUtf8(units);
}

// Text in a code page iconv cannot convert: its ASCII letters stay, every other byte is
// shown as U+FFFD rather than as some other code page's letter.
std::string withReplacementCharacters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

// A code-page string as UTF-8; bytes iconv cannot take are dropped. Code pages 1200 and 1201
// hold UTF-16, which ends at a NUL unit rather than at the first zero byte.
std::string fromCodePage(std::string_view bytes, int codePage) {
  if (codePage == 1200 || codePage == 1201) return fromUtf16(bytes, codePage == 1201);
  if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  if (codePage == 65001) return std::string(bytes);
  // 0 names the writer's own ANSI code page, unknown here: 1252 is the usual one.
  const char* from = codepage::iconvName(codePage == 0 ? 1252 : codePage);
  iconv_t cd = from ? iconv_open("UTF-8//IGNORE", from) : reinterpret_cast<iconv_t>(-1);
  if (cd == reinterpret_cast<iconv_t>(-1)) return withReplacementCharacters(bytes);
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  // With //IGNORE, iconv may report a skipped byte only after it has taken all the input.
  while (inLeft > 0 && iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
    if ((errno != EILSEQ && errno != EINVAL) || inLeft == 0) break;
    ++in;  // skip the byte that does not convert
    --inLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

} // namespace

TOlePropertySet TOlePropertySet::parse(std::string_view stream) {
  const Reader r(stream);
  if (r.u16(0) != 0xFFFE) throw std::runtime_error("property set stream: bad byte order mark at offset 0");
  if (r.u32(24) == 0) throw std::runtime_error("property set stream: no section at offset 24");
  const std::size_t section = r.u32(44);  // after FMTID0 (16 bytes at 28)
  const std::uint32_t count = r.u32(section + 4);
  r.need(section + 8, static_cast<std::size_t>(count) * 8);
  TOlePropertySet set;
  int codePage = 1252;
  // The code page is needed before any string; read it first.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (r.u32(section + 8 + i * 8) == kCodePagePid) {
      const std::size_t at = section + r.u32(section + 12 + i * 8);
      if (r.u16(at) == kVtI2) codePage = r.u16(at + 4);
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t pid = r.u32(section + 8 + i * 8);
    const std::size_t at = section + r.u32(section + 12 + i * 8);
    Raw raw;
    raw.type = r.u16(at);
    switch (raw.type) {
      case kVtI2: raw.integer = static_cast<std::int16_t>(r.u16(at + 4)); break;
      case kVtI4: raw.integer = static_cast<std::int32_t>(r.u32(at + 4)); break;
      case kVtFiletime:
        raw.integer = static_cast<std::int64_t>(r.u32(at + 4) | (static_cast<std::uint64_t>(r.u32(at + 8)) << 32));
        break;
      case kVtLpstr: raw.text = fromCodePage(r.bytes(at + 8, r.u32(at + 4)), codePage); break;
      case kVtLpwstr: raw.text = fromUtf16(r.bytes(at + 8, static_cast<std::size_t>(r.u32(at + 4)) * 2)); break;
      default: continue;
    }
    set.m_values[pid] = std::move(raw);
  }
  return set;
}

TPropertyValue TOlePropertySet::value(std::uint32_t pid) const {
  const auto it = m_values.find(pid);
  if (it == m_values.end()) return {};
  const Raw& raw = it->second;
  switch (raw.type) {
    case kVtI2:
    case kVtI4: return TPropertyValue::number(raw.integer);
    case kVtFiletime: {
      // A zero time means "never" (a document that was never printed); a time the column
      // cannot show is no time either.
      if (raw.integer <= 0) return {};
      const std::optional<std::int64_t> ns = nsFromFileTime(raw.integer);
      return ns ? TPropertyValue::time(*ns) : TPropertyValue();
    }
    default: return trimmedText(raw.text);
  }
}

TPropertyValue TOlePropertySet::count(std::uint32_t pid) const {
  TPropertyValue v = value(pid);
  return v.kind() == TPropertyValue::Kind::Number ? TPropertyValue::count(v.integer()) : v;
}

TPropertyValue TOlePropertySet::duration(std::uint32_t pid) const {
  const auto it = m_values.find(pid);
  if (it == m_values.end() || it->second.type != kVtFiletime) return {};
  return media::lengthValue(it->second.integer / 10'000'000);
}

} // namespace foliant
