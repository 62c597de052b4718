/*
 * Writes content that does not come from the engine's own formatting calls: hyperlink fields,
 * pictures, merged RTF documents and HTML. Hyperlinks and pictures go in as whole groups, so no
 * blank follows them. Merged RTF is renumbered against this document's font and colour tables
 * before it is appended, and its last piece decides whether the next text needs a blank. HTML goes
 * to a converter that calls back into this engine.
 */
#include "rtf/TRTFEngine.h"

#include "rtf/HTMLToRTF.h"
#include "rtf/RTFBodyMerger.h"
#include "rtf/RTFText.h"
#include "rtf/RasterImage.h"
#include "rtf/WmfPictureGroup.h"

namespace foliant {
namespace {

// A field argument in double quotes: the field syntax wants \" and \\ for a quote and a
// backslash, and each of those backslashes is itself escaped in RTF.
void appendFieldArgument(std::string& out, std::string_view argument) {
  std::size_t pos = 0;
  while (pos < argument.size()) {
    const char c = argument[pos];
    if (c == '\\') {
      // A backslash becomes four backslashes in the RTF, which the field reads as an escaped
      // backslash; a quote becomes \\" and reads as \".
      out += "\\\\\\\\";
      ++pos;
    } else if (c == '"') {
      out += "\\\\\"";
      ++pos;
    } else {
      // Any other character is decoded as one UTF-8 code point, which advances pos, and is written
      // escaped.
      AppendRTFCharacter(out, utf8::next(argument, pos, kRTFTextReplacement));
    }
  }
}

} // namespace

void TRTFEngine::AddHyperlink(std::string_view url, std::string_view text, const FontSpec& font) {
  const std::string n = std::to_string(m_header.FontTable().IndexAdding(font.name));
  const std::string c = std::to_string(m_header.ColorTable().GetIndex(font.color));
  // RTF sizes are in half-points, so a size of 10 gives \fs20 and \afs20.
  const std::string s = std::to_string(2 * font.size);
  std::string field = "{\\field{\\*\\fldinst {\\rtlch \\af" + n + "\\afs" + s + "\\ltrch \\f" + n + "\\fs" + s +
                      "  HYPERLINK \"";
  appendFieldArgument(field, url);
  field += "\" }}{\\fldrslt {\\rtlch \\af" + n + "\\afs" + s + " \\ltrch \\f" + n + "\\fs" + s + "\\ul\\cf" + c + " ";
  AppendRTFText(field, text);
  field += "}}}";
  appendGroup(field);
}

void TRTFEngine::AddPicture(const RasterImage* picture, std::string* text) {
  if (picture == nullptr)
    return;
  std::string group;
  try {
    const RasterImage bitmap = FitRTFPicture(*picture);
    if (bitmap.Empty())
      return;
    group = WmfPictureGroup(bitmap);
  } catch (const std::exception&) {
    return; // a picture that cannot be converted is left out
  }
  appendGroup(group);
  // Moved only after appendGroup has used it.
  if (text != nullptr)
    *text = std::move(group);
}

bool TRTFEngine::IsMergeableRTF(std::string_view text) {
  if (!text.starts_with("{\\rtf"))
    return false;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      ++i; // an escaped brace does not count
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

std::string TRTFEngine::StripRTFHeader(std::string_view rtf) {
  const std::size_t viewKind = rtf.find("\\viewkind");
  if (rtf.find("{\\rtf1") == std::string_view::npos || viewKind == std::string_view::npos)
    return std::string(rtf);
  std::string_view body = rtf.substr(std::min(viewKind + 10, rtf.size()));
  // A blank there only ends the control word before it; as text it would show in the cell.
  const auto dropDelimiter = [&body] {
    if (body.starts_with(' '))
      body.remove_prefix(1);
  };
  dropDelimiter();
  if (body.starts_with("\\uc1")) {
    body.remove_prefix(4);
    dropDelimiter();
  }
  const std::size_t last = body.rfind('}');
  if (last != std::string_view::npos)
    body = body.substr(0, last);
  return std::string(body);
}

void TRTFEngine::MergeRTF(std::string_view rtf) {
  if (!IsMergeableRTF(rtf)) {
    AddText(rtf, kText);
    return;
  }
  TFontTable fonts;
  fonts.ImportFontTable(rtf);
  TColorTable colors;
  colors.ImportColorTable(rtf);
  RTFBodyMerger merger(fonts, colors, m_header, m_inTable);
  const std::string body = merger.Translate(StripRTFHeader(rtf));
  if (body.empty())
    return;
  const char first = body.front();
  // The blank only separates a preceding control word from leading text; a body that opens with a
  // control word or a brace needs none.
  if (m_needBlank && first != '\\' && first != '{' && first != '}')
    m_body.append(' ');
  m_body.append(body);
  m_needBlank = merger.EndsWithControlWord();
}

void TRTFEngine::AddHTML(std::string_view html) { HTMLToRTF(html, m_imageList, FontSpec{}, *this); }

} // namespace foliant
