#include "platform/fs/FileNameText.h"

#include <cstdint>

namespace foliant {
namespace {

struct LeadByte {
  std::size_t length = 0;  // 0: the byte never starts a sequence
  std::uint8_t lo = 0x80;  // allowed range of the second byte
  std::uint8_t hi = 0xBF;
};

// Unicode table 3-7, well-formed UTF-8 byte sequences.
LeadByte classifyLead(std::uint8_t b0) {
  LeadByte lead;
  if (b0 < 0x80) {
    lead.length = 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    lead.length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    lead.length = 3;
    if (b0 == 0xE0) lead.lo = 0xA0;
    if (b0 == 0xED) lead.hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    lead.length = 4;
    if (b0 == 0xF0) lead.lo = 0x90;
    if (b0 == 0xF4) lead.hi = 0x8F;  // nothing above U+10FFFF
  }
  return lead;
}

bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Number of bytes at `pos` that begin a well-formed sequence (the maximal subpart), and
// whether they complete it.
std::size_t sequencePrefix(std::string_view s, std::size_t pos, bool& complete) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const LeadByte lead = classifyLead(byte(pos));
  complete = lead.length == 1;
  if (lead.length <= 1) return 1;
  if (pos + 1 >= s.size() || byte(pos + 1) < lead.lo || byte(pos + 1) > lead.hi) return 1;
  std::size_t n = 2;
  while (n < lead.length && pos + n < s.size() && isContinuation(byte(pos + n))) ++n;
  complete = n == lead.length;
  return n;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    bool complete = false;
    pos += sequencePrefix(bytes, pos, complete);
    if (!complete) return false;
  }
  return true;
}

std::string decodeFileName(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) {
    bool complete = false;
    const std::size_t n = sequencePrefix(bytes, pos, complete);
    if (complete) {
      out.append(bytes.substr(pos, n));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    pos += n;
  }
  return out;
}

} // namespace foliant
