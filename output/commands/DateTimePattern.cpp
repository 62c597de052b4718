#include "output/commands/DateTimePattern.h"

#include <cctype>

namespace foliant {
namespace {

std::size_t runLength(std::string_view text, std::size_t at) {
  std::size_t n = 1;
  while (at + n < text.size() && text[at + n] == text[at])
    ++n;
  return n;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A quoted piece of a Qt pattern ('' stands for one quote), as a classic literal; returns
// the length it took.
std::size_t appendQuoted(std::string& out, std::string_view text, std::size_t at) {
  if (at + 1 < text.size() && text[at + 1] == '\'') {
    out += "\"'\"";
    return 2;
  }
  out.push_back('"');
  std::size_t i = at + 1;
  while (i < text.size()) {
    if (text[i] == '\'') {
      if (i + 1 < text.size() && text[i + 1] == '\'') {
        out.push_back('\'');
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out.push_back(text[i++]);
  }
  out.push_back('"');
  return i - at;
}

} // namespace

std::string ClassicDateTimePattern(std::string_view qtPattern) {
  std::string out;
  std::size_t at = 0;
  while (at < qtPattern.size()) {
    const char c = qtPattern[at];
    if (c == '\'') {
      at += appendQuoted(out, qtPattern, at);
      continue;
    }
    const std::size_t n = runLength(qtPattern, at);
    switch (c) {
    case 'd':
    case 'y':
    case 's':
    case 'z':
    case 'h': out.append(n, c); break;
    case 'H': out.append(n, 'h'); break;
    case 'M': out.append(n, 'm'); break;
    case 'm': out.append(n, 'n'); break;
    case 'A':
    case 'a':
      out += "am/pm";
      // "AP" and "ap" are one token.
      if (at + 1 < qtPattern.size() && (qtPattern[at + 1] == 'P' || qtPattern[at + 1] == 'p'))
        ++at;
      at += 1;
      continue;
    case 't': break;
    default:
      if (isLetter(c))
        out.append(1, '"').append(n, c).append(1, '"');
      else
        out.append(n, c);
    }
    at += n;
  }
  // A time zone dropped from the end leaves a blank behind.
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

} // namespace foliant
