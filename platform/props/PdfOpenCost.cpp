#include "platform/props/PdfOpenCost.h"

#include <algorithm>
#include <cctype>

namespace foliant::pdfcost {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Where the literal string starting after '(' at `at` ends (balanced parentheses, escapes).
std::size_t skipString(std::string_view b, std::size_t at) {
  int depth = 1;
  for (; at < b.size() && depth > 0; ++at) {
    if (b[at] == '\\') ++at;
    else if (b[at] == '(') ++depth;
    else if (b[at] == ')') --depth;
  }
  return at;
}

} // namespace

std::size_t deepestNesting(std::string_view b) {
  std::size_t depth = 0, deepest = 0;
  for (std::size_t at = 0; at < b.size();) {
    const char c = b[at];
    if (c == '%') {
      at = b.find_first_of("\r\n", at);
    } else if (c == '(') {
      at = skipString(b, at + 1);
      continue;
    } else if (c == '[' || (c == '<' && at + 1 < b.size() && b[at + 1] == '<')) {
      deepest = std::max(deepest, ++depth);
      at += c == '[' ? 1 : 2;
      continue;
    } else if (c == ']' || (c == '>' && at + 1 < b.size() && b[at + 1] == '>')) {
      if (depth > 0) --depth;
      at += c == ']' ? 1 : 2;
      continue;
    } else if (c == '<') {
      at = b.find('>', at);  // a hexadecimal string
    } else if (b.substr(at, 6) == "stream" && (at == 0 || isSpace(b[at - 1]))) {
      // Stream data is any bytes; nesting resumes after it. (The keyword "endstream" itself
      // is no start: it is not preceded by a space.)
      at = b.find("endstream", at + 6);
      depth = 0;  // objects end around streams; a cut-off object before it says nothing more
    }
    if (at == std::string_view::npos) break;
    ++at;
  }
  return deepest;
}

bool hasCrossReference(std::string_view file) {
  // PDF 1.7 (ISO 32000-1) 7.5.5: the file ends with "startxref", the offset of the last
  // cross-reference section, and "%%EOF", within its last 1024 bytes.
  const std::string_view tail = file.substr(file.size() - std::min<std::size_t>(file.size(), 1024));
  const std::size_t keyword = tail.rfind("startxref");
  if (keyword == std::string_view::npos) return false;
  std::size_t at = keyword + 9;
  while (at < tail.size() && isSpace(tail[at])) ++at;
  std::uint64_t offset = 0;
  std::size_t digits = 0;
  for (; at < tail.size() && std::isdigit(static_cast<unsigned char>(tail[at])) && digits < 19; ++at, ++digits) {
    offset = offset * 10 + static_cast<std::uint64_t>(tail[at] - '0');
  }
  if (digits == 0 || offset >= file.size()) return false;
  // A table starts with "xref"; a cross-reference stream with "N G obj".
  std::string_view h = file.substr(static_cast<std::size_t>(offset), 32);
  while (!h.empty() && isSpace(h.front())) h.remove_prefix(1);
  if (h.starts_with("xref")) return true;
  for (int number = 0; number < 2; ++number) {
    const std::size_t end = h.find_first_not_of("0123456789");
    if (end == 0 || end == std::string_view::npos) return false;
    h.remove_prefix(end);
    while (!h.empty() && isSpace(h.front())) h.remove_prefix(1);
  }
  return h.starts_with("obj");
}

bool cheapToOpen(const TFileCopy& copy) {
  if (!hasCrossReference(copy.bytes()) && (!copy.complete() || copy.size() > kRepairableBytes)) return false;
  for (const TFileCopy::Piece& piece : copy.pieces()) {
    const std::string_view bytes = copy.bytes().substr(static_cast<std::size_t>(piece.offset),
                                                       static_cast<std::size_t>(piece.length));
    if (deepestNesting(bytes) > kMaxNesting) return false;
  }
  return true;
}

} // namespace foliant::pdfcost
