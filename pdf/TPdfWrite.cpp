/*
 * Formats PDF tokens into m_buffer. The bytes either stay there as a stream's content or go to a
 * TPdfOutput once a block fills, and m_base plus m_flushed keep Position exact across flushes.
 * Numbers go through to_chars, which ignores the locale. String and hex-string bodies pass through
 * EncryptInPlace, which uses the current object's number and generation.
 */
#include "pdf/TPdfWrite.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfDate.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfOutput.h"
#include "platform/base/HexDigits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace foliant {
namespace {

// Writes to the output once this much is buffered; larger blocks bypass the buffer.
constexpr std::size_t kBlockSize = 64 * 1024;

// Fixed notation with `decimals` decimals into `buf` (no allocation: numbers are most of a
// page's content); "-0.00" becomes "0.00". Returns the text.
std::string_view fixedText(double v, int decimals, char (&buf)[400]) {
  // A NaN or infinity is rejected here, including any that hundredthsText passes on.
  if (!std::isfinite(v)) throw EPdfInvalidValue("a number to write is not finite");
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) throw EPdfInvalidValue("a number to write is out of range");
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  // Example: -0.001 with 2 decimals gives "-0.00", which has only '-', '0' and '.', so the minus
  // is dropped and "0.00" is returned.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
  return s;
}

// AddReal's text of `v` (hundredths, trailing zeros trimmed) for the values of a page's
// coordinates, without the general conversion: the product with 100 is exact in long
// double's 64-bit significand, so its rounding (to the nearest, ties to even) is the one
// fixedText's gives. False for values it does not take.
bool hundredthsText(double v, char (&buf)[32], std::string_view& text) {
  // Without a 64-bit significand the product is not exact, so the general path is taken.
  if constexpr (std::numeric_limits<long double>::digits < 64) return false;
  // This also sends NaN to fixedText. The bound keeps the product below 1e17, which fits in long
  // long.
  if (!(std::fabs(v) < 1e15)) return false;
  const long double exact = static_cast<long double>(v) * 100;
  long long n = static_cast<long long>(exact);
  const long double rest = std::fabs(exact - static_cast<long double>(n));
  // Rounding is to the nearest value, with ties going to even. For -1.237, exact is about -123.7,
  // n is -123, the rest is 0.7 and n becomes -124, so the text is "-1.24". For 0.125, exact is
  // 12.5 and n stays at the even 12.
  if (rest > 0.5L || (rest == 0.5L && (n & 1) != 0)) n += exact < 0 ? -1 : 1;
  char* p = buf;
  if (n < 0) {
    *p++ = '-';
    n = -n;
  }
  // Example: n = 1250 writes "12" and then cents 50, which gives ".5" because a zero second digit
  // is dropped.
  p = std::to_chars(p, buf + sizeof buf, n / 100).ptr;
  if (const int cents = static_cast<int>(n % 100); cents != 0) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *p++ = static_cast<char>('0' + cents % 10);
  }
  text = std::string_view(buf, static_cast<std::size_t>(p - buf));
  return true;
}

} // namespace

TPdfWrite::TPdfWrite() = default;

// The reserve leaves room for a full block plus the small appends made before flushWhenFull runs.
TPdfWrite::TPdfWrite(TPdfOutput& out) : m_out(&out), m_base(out.Position()) { m_buffer.reserve(kBlockSize + 512); }

void TPdfWrite::Flush() {
  if (m_out == nullptr || m_buffer.empty()) return;
  m_out->Write(m_buffer.data(), m_buffer.size());
  // Flushed bytes move into m_flushed, so Position does not change when the buffer empties.
  m_flushed += m_buffer.size();
  m_buffer.clear();
}

std::string TPdfWrite::TakeData() {
  std::string data;
  data.swap(m_buffer);
  return data;
}

void TPdfWrite::flushWhenFull() {
  if (m_out != nullptr && m_buffer.size() >= kBlockSize) Flush();
}

TPdfWrite& TPdfWrite::Add(char c) {
  m_buffer += c;
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::Add(std::string_view bytes) {
  // Bytes already buffered are flushed first, so they stay ahead of the large block in the output.
  if (m_out != nullptr && bytes.size() >= kBlockSize) {
    Flush();
    m_out->Write(bytes.data(), bytes.size());
    m_flushed += bytes.size();
    return *this;
  }
  m_buffer.append(bytes);
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddInt(std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return Add(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

TPdfWrite& TPdfWrite::AddIntSpaced(std::int64_t v) { return AddInt(v).Add(' '); }

TPdfWrite& TPdfWrite::AddReal(double v) {
  char quick[32];
  // This is the fast path; it falls back to the general conversion when hundredthsText declines.
  if (std::string_view text; hundredthsText(v, quick, text)) return Add(text);
  char buf[400];
  std::string_view s = fixedText(v, 2, buf);
  // 1.50 -> 1.5, 2.00 -> 2
  if (s.back() == '0') {
    s.remove_suffix(1);
    if (s.back() == '0') s.remove_suffix(2);
  }
  if (s == "-0") s = "0";
  return Add(s);
}

TPdfWrite& TPdfWrite::AddRealSpaced(double v) {
  // Example: 0.004 writes "0 " without formatting. Non-finite values go on to AddReal, which
  // throws.
  if (std::isfinite(v) && std::fabs(v) < 0.01) return Add("0 ");
  return AddReal(v).Add(' ');
}

TPdfWrite& TPdfWrite::AddRealFixed(double v, int decimals) {
  char buf[400];
  return Add(fixedText(v, decimals, buf)).Add(' ');
}

TPdfWrite& TPdfWrite::AddPadded(std::int64_t v, int digits) {
  std::int64_t limit = 1;
  // Here limit becomes 10^digits, so 5 digits allow values from 0 to 99999.
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (v < 0 || v >= limit)
    throw EPdfInvalidValue("value " + std::to_string(v) + " does not fit in " + std::to_string(digits) + " digits");
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  const auto len = static_cast<int>(res.ptr - buf);
  // The zeros go straight into m_buffer before the digits, so 1234 in 10 digits becomes
  // "0000001234 ".
  for (int i = len; i < digits; ++i) m_buffer += '0';
  return Add(std::string_view(buf, static_cast<std::size_t>(len))).Add(' ');
}

TPdfWrite& TPdfWrite::AddEscaped(std::string_view bytes) {
  for (const char ch : bytes) {
    switch (ch) {
      // NUL is written as a three-digit octal escape.
      case '\0': m_buffer += "\\000"; break;
      case '\b': m_buffer += "\\b"; break;
      case '\t': m_buffer += "\\t"; break;
      case '\n': m_buffer += "\\n"; break;
      case '\f': m_buffer += "\\f"; break;
      case '\r': m_buffer += "\\r"; break;
      case '(':
      case ')':
      case '\\':
        m_buffer += '\\';
        m_buffer += ch;
        break;
      default: m_buffer += ch;
    }
  }
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddEscapedText(std::string_view bytes) {
  if (!Encrypting()) return AddEscaped(bytes);
  // A copy is encrypted so the caller's bytes stay unchanged. The ciphertext is then escaped
  // because it can hold any byte.
  std::string copy(bytes);
  EncryptInPlace(copy);
  return AddEscaped(copy);
}

TPdfWrite& TPdfWrite::AddHexString(std::string_view bytes) {
  std::string copy(bytes);
  // EncryptInPlace leaves the copy unchanged when not encrypting.
  EncryptInPlace(copy);
  m_buffer += '<';
  for (const char ch : copy) appendUpperHex(m_buffer, static_cast<std::uint8_t>(ch));
  m_buffer += '>';
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddName(std::string_view name) {
  static constexpr std::string_view kDelimiters = "#%()/<>[]{}";
  for (const char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    // A NUL byte ends the name; nothing after it is written.
    if (b == 0) break;
    // Example: a space becomes "#20" and '/' becomes "#2F".
    if (b <= 32 || b >= 127 || kDelimiters.find(ch) != std::string_view::npos) {
      m_buffer += '#';
      appendUpperHex(m_buffer, b);
    } else {
      m_buffer += ch;
    }
  }
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddHex4(std::uint16_t w) {
  appendUpperHex(m_buffer, static_cast<std::uint8_t>(w >> 8));
  appendUpperHex(m_buffer, static_cast<std::uint8_t>(w & 0xFF));
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddColor(TColor c) {
  // A system colour is turned into RGB before its components are read.
  const TColor rgb = isSystemColor(c) ? ColorToRGB(c) : c;
  AddRealSpaced(redOf(rgb) / 255.0);
  AddRealSpaced(greenOf(rgb) / 255.0);
  return AddRealSpaced(blueOf(rgb) / 255.0);
}

TPdfWrite& TPdfWrite::AddBigEndian(std::uint64_t v, int n) {
  // Example: v = 0x1234 with n = 3 writes the bytes 00 12 34.
  for (int i = n - 1; i >= 0; --i) m_buffer += static_cast<char>((v >> (8 * i)) & 0xFF);
  flushWhenFull();
  return *this;
}

TPdfWrite& TPdfWrite::AddIsoDateTime(const TPdfDateTime& d) { return Add(DateTimeToIso(d)); }

void TPdfWrite::EncryptInPlace(std::string& bytes) const {
  if (Encrypting() && !bytes.empty()) m_encryption->EncryptBuffer(m_objectNumber, m_generation, bytes);
}

} // namespace foliant
