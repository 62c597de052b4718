#include "platform/props/PdfOpenCost.h"

#include <algorithm>
#include <cctype>
#include <string>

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

std::string readAt(int fd, std::uint64_t offset, std::uint64_t length, TReadBudget& budget) {
  std::string bytes(static_cast<std::size_t>(length), '\0');
  bytes.resize(budget.read(fd, bytes.data(), bytes.size(), offset));
  return bytes;
}

// All of [offset, offset + length) could be read and nests no deeper than documents do.
bool shallow(int fd, std::uint64_t offset, std::uint64_t length, TReadBudget& budget) {
  const std::string bytes = readAt(fd, offset, length, budget);
  return bytes.size() == length && deepestNesting(bytes) <= kMaxNesting;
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

bool hasCrossReference(int fd, std::uint64_t size, TReadBudget& budget) {
  // PDF 1.7 (ISO 32000-1) 7.5.5: the file ends with "startxref", the offset of the last
  // cross-reference section, and "%%EOF", within its last 1024 bytes.
  const std::uint64_t tailSize = std::min<std::uint64_t>(size, 1024);
  const std::string tail = readAt(fd, size - tailSize, tailSize, budget);
  const std::size_t keyword = tail.rfind("startxref");
  if (keyword == std::string::npos) return false;
  std::size_t at = keyword + 9;
  while (at < tail.size() && isSpace(tail[at])) ++at;
  std::uint64_t offset = 0;
  std::size_t digits = 0;
  for (; at < tail.size() && std::isdigit(static_cast<unsigned char>(tail[at])) && digits < 19; ++at, ++digits) {
    offset = offset * 10 + static_cast<std::uint64_t>(tail[at] - '0');
  }
  if (digits == 0 || offset >= size) return false;
  // A table starts with "xref"; a cross-reference stream with "N G obj".
  const std::string head = readAt(fd, offset, 32, budget);
  std::string_view h(head);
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

bool cheapToOpen(int fd, std::uint64_t size, TReadBudget& budget) {
  if (!hasCrossReference(fd, size, budget) && size > kRepairableBytes) return false;
  if (size <= 2 * kLookBytes) return shallow(fd, 0, size, budget) && !budget.exhausted();
  return shallow(fd, 0, kLookBytes, budget) && shallow(fd, size - kLookBytes, kLookBytes, budget) &&
         !budget.exhausted();
}

} // namespace foliant::pdfcost
