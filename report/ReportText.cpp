/*
 * Implements the report's page-independent text helpers. Splitting and wrapping to a width measure
 * on a canvas through Canvas::fitBytes and WrapTextToWidth; the delimited-row, sign, colour and
 * format helpers are plain string and integer work.
 */
#include "report/ReportText.h"

#include "platform/base/Utf8.h"
#include "platform/base/WordWidths.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextWrap.h"

namespace foliant {
namespace {

// Byte length of the first UTF-8 character; a byte that starts no valid sequence counts as a
// one-byte character.
std::size_t firstCharLength(std::string_view s) { return utf8::decode(s, utf8::Replacement::PerByte).length; }

} // namespace

void SplitTextAtWidth(const Canvas& canvas, std::string& text, std::string& rest, int width) {
  rest.clear();
  if (text.empty())
    return;
  const std::size_t fit = canvas.fitBytes(text, width);
  if (fit >= text.size())
    return;
  std::size_t k = fit;
  if (fit == 0) {
    // Not even the first character fits: cut after it anyway, so every call moves on by at least
    // one character.
    k = firstCharLength(text);
  } else {
    // Back to the last blank that fits, or a path's last solidus (the word wrap's break);
    // bytes of multi-byte characters are all above 32 and none is a solidus.
    const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    while (k > 0 && byteAt(k - 1) > 32 && !BreaksInsideWordAfter(byteAt(k - 1), byteAt(k)))
      --k;
    // No break point in the fitting part, i.e. one word wider than the width: cut where it stopped
    // fitting.
    if (k == 0)
      k = fit;
  }
  // Example: "ab cd ef" where "ab cd e" fits: k backs up to 6, after "ab cd "; rest becomes "ef"
  // and text "ab cd".
  std::size_t restStart = k;
  while (restStart < text.size() && text[restStart] == ' ')
    ++restStart;
  rest = text.substr(restStart);
  text.resize(k);
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
}

int WrapCellText(const Canvas& canvas, std::string_view text, int width, std::vector<std::string>* lines) {
  if (!lines)
    return WrapTextToWidth(canvas, text, width);
  std::vector<std::string_view> views;
  const int count = WrapTextToWidth(canvas, text, width, &views);
  // The views point into `text`, so they are copied into owned strings before returning.
  lines->assign(views.begin(), views.end());
  return count;
}

std::string NegativeToParentheses(std::string_view text) {
  if (text.empty() || text.front() != '-')
    return std::string(text);
  std::string out = "(";
  out.append(text.substr(1));
  out.push_back(')');
  return out;
}

TColor ContrastTextColor(TColor background) {
  const TColor rgb = ColorToRGB(background);
  // Weights 2, 3, 2 over 0..255 channels give 0..1785: mid-grey 128 gives 896 and black text; navy
  // (0, 0, 128) gives 256 and white text.
  return redOf(rgb) * 2 + greenOf(rgb) * 3 + blueOf(rgb) * 2 < 600 ? clWhite : clBlack;
}

std::vector<std::string> SplitDelimitedRow(std::string_view text, char delimiter) {
  std::vector<std::string> cells;
  // An empty row gives no cells at all.
  if (text.empty())
    return cells;
  std::size_t i = 0;
  while (true) {
    std::string cell;
    // A quoted cell is taken literally up to its closing quote, delimiters included.
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Inside quotes a doubled quote is one literal quote.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell.push_back(text[i++]);
      }
    }
    // Text after a closing quote, or an unquoted cell, runs to the next delimiter; without a
    // closing quote the rest of the row was already taken.
    while (i < text.size() && text[i] != delimiter)
      cell.push_back(text[i++]);
    cells.push_back(std::move(cell));
    // A trailing delimiter gives one more empty cell: "a|" splits into "a" and "".
    if (i >= text.size())
      break;
    ++i; // the delimiter
  }
  return cells;
}

std::string JoinDelimitedRow(const std::vector<std::string>& cells, char delimiter) {
  std::string out;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0)
      out.push_back(delimiter);
    const std::string& cell = cells[c];
    // Only cells holding the delimiter or a quote are quoted, so plain cells join unchanged;
    // quotes inside are doubled.
    if (cell.find(delimiter) == std::string::npos && cell.find('"') == std::string::npos) {
      out += cell;
      continue;
    }
    out.push_back('"');
    for (char ch : cell) {
      if (ch == '"')
        out.push_back('"');
      out.push_back(ch);
    }
    out.push_back('"');
  }
  return out;
}

bool ReplacePageNumberToken(std::string& text, int page) {
  const std::size_t at = text.find(kPageNumberToken);
  if (at == std::string::npos)
    return false;
  // A second occurrence of the token stays as it is.
  text.replace(at, kPageNumberToken.size(), std::to_string(page));
  return true;
}

std::string FormatIntegers(std::string_view format, std::initializer_list<int> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last character has no follower and is copied as it is, as is '%' before any
    // letter other than 'd'.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      // A "%d" past the last value stays as text: "%d of %d" with {3} gives "3 of %d".
      if (format[i + 1] == 'd' && next != values.end()) {
        out += std::to_string(*next++);
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

} // namespace foliant
