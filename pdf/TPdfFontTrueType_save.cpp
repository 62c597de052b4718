// Completing the TrueType fonts once every page is written: widths, the companion's
// descendant font and /ToUnicode map, and the embedded font program.
#include "pdf/TPdfFontTrueType.h"

#include "pdf/PdfFontNames.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfXref.h"
#include "platform/base/HexDigits.h"
#include "platform/gfx/FontFace.h"

#include <map>
#include <string>

namespace foliant {
namespace {

constexpr std::size_t kBfCharBlock = 100;

void appendHex4(std::string& out, std::uint16_t v) {
  appendUpperHex(out, static_cast<std::uint8_t>(v >> 8));
  appendUpperHex(out, static_cast<std::uint8_t>(v & 0xFF));
}

} // namespace

void TPdfFontTrueType::PrepareForSaving() {
  if (Unicode) prepareUnicodeForSaving();
  else prepareWinAnsiForSaving();
}

void TPdfFontTrueType::prepareWinAnsiForSaving() {
  WriteUsedWidths();
  if (embedsFontProgram()) embedFontProgram();
}

bool TPdfFontTrueType::embedsFontProgram() const {
  // Identity-H codes are glyph numbers of this very font file, which a reader elsewhere
  // does not have: a face with a Unicode companion is always embedded (a subset of what
  // the document draws with it, both fonts sharing it), whatever the options say.
  // PDF/A-1 needs every font embedded, whatever the list of families to leave out says.
  if (m_unicodeFont != nullptr) return true;
  TPdfDocument& doc = Doc();
  if (doc.PDFA1()) return true;
  const TPdfFontOptions& options = doc.FontOptions();
  if (!options.EmbeddedTTF) return false;
  const std::string& family = doc.TrueTypeFonts().at(static_cast<std::size_t>(TrueTypeFontsIndex - 1));
  for (const std::string& ignored : options.EmbeddedTTFIgnore)
    if (pdffont::EqualsAsciiNoCase(ignored, family)) return false;
  return true;
}

void TPdfFontTrueType::embedFontProgram() {
  std::vector<char32_t> unicodes;
  for (int code = 32; code < 256; ++code)
    if (WinAnsiUsed().test(static_cast<std::size_t>(code)))
      unicodes.push_back(pdftext::WinAnsiToUnicode(static_cast<std::uint8_t>(code)));
  std::vector<std::uint16_t> glyphs;
  if (const TPdfFontTrueType* companion = m_unicodeFont)
    for (std::size_t g = 0; g < companion->m_glyphUsed.size(); ++g)
      if (companion->m_glyphUsed[g]) glyphs.push_back(static_cast<std::uint16_t>(g));

  const std::vector<std::uint8_t> file = m_face.fileData();
  std::string program;
  bool subset = false;
  if (!Doc().FontOptions().EmbeddedWholeTTF) {
    if (auto cut = pdffont::SubsetTrueType(file, m_face.faceIndex(), unicodes, glyphs)) {
      program = std::move(*cut);
      subset = true;
    }
  }
  // The subsetter may refuse a font; the whole font then goes in.
  if (program.empty()) program = pdffont::WholeTrueType(file, m_face.faceIndex());

  TPdfXref& xref = Doc().Xref();
  auto* stream = xref.Add(std::make_unique<TPdfStream>(&xref, true));
  stream->Attributes().AddNumber("Length1", static_cast<std::int64_t>(program.size()));
  stream->Writer().Add(program);
  m_descriptor->AddReference("FontFile2", *stream);

  if (subset) {
    // A subset font's name carries a tag of its own (PDF Reference 5.5.3).
    std::uint64_t seed = 1469598103934665603ull;
    const auto mix = [&seed](std::uint64_t v) { seed = (seed ^ v) * 1099511628211ull; };
    for (const char32_t u : unicodes) mix(u);
    for (const std::uint16_t g : glyphs) mix(g + 0x110000u);
    for (const char c : Name()) mix(static_cast<unsigned char>(c));
    renameForSubset(pdffont::SubsetTag(seed));
  }
}

void TPdfFontTrueType::renameForSubset(const std::string& tag) {
  const std::string name = tag + "+" + Name();
  SetName(name);
  m_descriptor->AddName("FontName", name);
  if (m_unicodeFont != nullptr) m_unicodeFont->SetName(name);
}

void TPdfFontTrueType::prepareUnicodeForSaving() {
  TPdfXref& xref = Doc().Xref();
  bool any = false;
  for (std::size_t g = 0; g < m_glyphUsed.size(); ++g) {
    if (!m_glyphUsed[g]) continue;
    if (!any) FirstChar = static_cast<std::int32_t>(g);
    LastChar = static_cast<std::int32_t>(g);
    any = true;
  }

  auto descendant = std::make_unique<TPdfDictionary>(&xref);
  TPdfDictionary& d = *descendant;
  d.AddName("Type", "Font");
  d.AddName("Subtype", "CIDFontType2");
  d.AddName("BaseFont", Name());
  auto systemInfo = std::make_unique<TPdfDictionary>(&xref);
  systemInfo->AddItem("Registry", std::make_unique<TPdfText>("Adobe"));
  systemInfo->AddItem("Ordering", std::make_unique<TPdfText>("Identity"));
  systemInfo->AddNumber("Supplement", 0);
  d.AddItem("CIDSystemInfo", std::move(systemInfo));
  d.AddNumber("DW", DefaultWidth);
  if (any && (!m_fixedWidth || Doc().PDFA1())) d.AddRawText("W", widthArray());
  d.AddReference("FontDescriptor", *m_winAnsiFont->m_descriptor);
  d.AddName("CIDToGIDMap", "Identity");
  TPdfDictionary* registered = xref.Add(std::move(descendant));

  auto fonts = std::make_unique<TPdfArray>(&xref);
  fonts->AddReference(*registered);
  Data()->AddItem("DescendantFonts", std::move(fonts));

  auto* toUnicode = xref.Add(std::make_unique<TPdfStream>(&xref, true));
  toUnicode->Writer().Add(toUnicodeCMap());
  Data()->AddReference("ToUnicode", *toUnicode);
}

// "[g [w w ...] g [w] ...]": one group per stretch of consecutive glyph numbers.
std::string TPdfFontTrueType::widthArray() const {
  std::string out = "[";
  std::size_t g = 0;
  while (g < m_glyphUsed.size()) {
    if (!m_glyphUsed[g]) {
      ++g;
      continue;
    }
    out += std::to_string(g) + '[';
    bool first = true;
    for (; g < m_glyphUsed.size() && m_glyphUsed[g]; ++g) {
      if (!first) out += ' ';
      out += std::to_string(GlyphWidth(static_cast<std::uint16_t>(g)));
      first = false;
    }
    out += ']';
  }
  return out + ']';
}

std::string TPdfFontTrueType::toUnicodeCMap() const {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo\n<< /Registry (Adobe)\n/Ordering (UCS)\n/Supplement 0\n>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      // Codespace ranges compare byte by byte: only the full two-byte range covers every glyph.
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  const std::map<std::uint16_t, std::u16string> sorted(m_glyphText.begin(), m_glyphText.end());
  auto it = sorted.begin();
  while (it != sorted.end()) {
    std::size_t n = 0;
    std::string block;
    for (; it != sorted.end() && n < kBfCharBlock; ++it, ++n) {
      block += '<';
      appendHex4(block, it->first);
      block += "> <";
      for (const char16_t c : it->second) appendHex4(block, c);
      block += ">\n";
    }
    out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace foliant
