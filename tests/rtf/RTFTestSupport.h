#pragma once
// Small helpers the RTF tests share.

#include "platform/base/Utf8.h"
#include "rtf/RTFText.h"
#include "rtf/TRTFEngine.h"
#include "tests/support/TestProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::rtftest {

inline std::string BodyOf(const TRTFEngine& rtf) {
  std::string body, fonts, colors;
  rtf.GetParts(body, fonts, colors);
  return body;
}

// True when the unescaped braces of an RTF text balance and never close an unopened group.
inline bool IsBalanced(std::string_view rtf) {
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\')
      ++i;
    else if (rtf[i] == '{')
      ++depth;
    else if (rtf[i] == '}' && --depth < 0)
      return false;
  }
  return depth == 0;
}

// The start of a grid document: default font and colour, a centred title paragraph, then a
// centred table.
inline void WriteTitleAndTableStart(TRTFEngine& rtf, std::string_view title, bool borders) {
  const FontSpec font;
  rtf.SetFont(font);
  rtf.SetColor(font.color);
  rtf.NewParagraph();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.AddText(title);
  rtf.NewParagraph();
  rtf.StartTable(TRTFAlignment::Center, borders);
}

// A repeatable pseudo-random index below `count`.
inline std::size_t NextRandom(unsigned& seed, std::size_t count) {
  seed = seed * 1103515245 + 12345;
  return (seed >> 16) % count;
}

// unrtf's text output with characters beyond ASCII printed as "&#N;", decoded back to UTF-8.
inline std::string DecodeNumericReferences(const std::string& text) {
  std::string out;
  const std::regex reference("&#(\\d+);");
  std::sregex_iterator it(text.begin(), text.end(), reference), end;
  std::size_t last = 0;
  char32_t highSurrogate = 0;
  for (; it != end; ++it) {
    out.append(text, last, static_cast<std::size_t>(it->position()) - last);
    last = static_cast<std::size_t>(it->position() + it->length());
    char32_t ch = static_cast<char32_t>(std::stoul((*it)[1]));
    if (ch >= 0xD800 && ch < 0xDC00) {
      highSurrogate = ch;
      continue;
    }
    if (ch >= 0xDC00 && ch < 0xE000 && highSurrogate != 0)
      ch = 0x10000 + ((highSurrogate - 0xD800) << 10) + (ch - 0xDC00);
    highSurrogate = 0;
    utf8::append(out, ch);
  }
  out.append(text, last);
  return out;
}

// The text unrtf reads from `file`, in UTF-8, from the line after its header on (callers
// require the tool first: FOLIANT_REQUIRE_TOOLS("unrtf")). `scratch` receives unrtf's
// configuration (its own text configuration plus numeric output for characters beyond ASCII).
inline std::string UnrtfText(const std::filesystem::path& file, const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  const fs::path config = scratch / "unrtf-config";
  fs::create_directories(config);
  for (const auto& entry : fs::directory_iterator("/usr/share/unrtf"))
    fs::copy(entry.path(), config / entry.path().filename(), fs::copy_options::overwrite_existing);
  std::ofstream(config / "text.conf", std::ios::app) << "unisymbol_print\n\t&#%;\n";
  const std::string text =
      DecodeNumericReferences(test::runCommand("unrtf -P '" + config.string() + "' --text '" + file.string() + "'"));
  const std::size_t rule = text.find("-----------------");
  return rule == std::string::npos ? text : text.substr(rule);
}

// Each piece found in `text` after the one before it; the first one missing or out of order.
inline std::optional<std::string> MissingInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = text.find(piece, at);
    if (found == std::string::npos)
      return piece;
    at = found + piece.size();
  }
  return std::nullopt;
}

} // namespace foliant::rtftest
