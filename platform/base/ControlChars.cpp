#include "platform/base/ControlChars.h"

#include "platform/base/Utf8.h"

namespace foliant {
namespace {

bool isPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// Characters that no document may hold: controls (the kept ones are handled before),
// DEL, the C1 controls and the two noncharacters XML forbids.
bool isUnwritable(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE || cp == 0xFFFF;
}

bool keepsTabs(ControlChars keep) { return keep == ControlChars::KeepTabs || keep == ControlChars::KeepAll; }
bool keepsLineBreaks(ControlChars keep) {
  return keep == ControlChars::KeepLineBreaks || keep == ControlChars::KeepAll;
}

// Walks `text` calling copy(from, length) for the bytes that stay and put(replacement) for
// each piece that changes; stops early when put returns false.
template <class Copy, class Put> void walk(std::string_view text, ControlChars keep, Copy copy, Put put) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run = at;
    while (run < text.size() && isPlainAscii(static_cast<unsigned char>(text[run])))
      ++run;
    if (run > at) {
      copy(at, run - at);
      at = run;
      continue;
    }
    const utf8::Step step = utf8::decode(text.substr(at));
    const char32_t cp = step.codePoint;
    std::size_t length = step.length;
    bool kept = true;
    std::string_view replacement;
    if (cp == '\t') {
      kept = keepsTabs(keep);
      replacement = kTabMarkUtf8;
    } else if (cp == '\r' || cp == '\n') {
      kept = keepsLineBreaks(keep);
      replacement = kLineBreakMarkUtf8;
      if (!kept && cp == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
        length = 2; // CR LF is one break
    } else if (!step.valid || isUnwritable(cp)) {
      kept = false;
      replacement = utf8::kReplacementChar;
    }
    if (kept)
      copy(at, length);
    else if (!put(replacement))
      return;
    at += length;
  }
}

} // namespace

bool IsPrintableText(std::string_view text, ControlChars keep) {
  bool unchanged = true;
  walk(
      text, keep, [](std::size_t, std::size_t) {},
      [&](std::string_view) {
        unchanged = false;
        return false;
      });
  return unchanged;
}

void AppendPrintableText(std::string& out, std::string_view text, ControlChars keep) {
  out.reserve(out.size() + text.size());
  walk(
      text, keep, [&](std::size_t from, std::size_t length) { out.append(text.substr(from, length)); },
      [&](std::string_view replacement) {
        out.append(replacement);
        return true;
      });
}

std::string PrintableText(std::string_view text, ControlChars keep) {
  std::string out;
  AppendPrintableText(out, text, keep);
  return out;
}

} // namespace foliant
