#include "pdf/TPdfFontTrueType.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfFontNames.h"
#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFontProvider.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"
#include "platform/base/Utf16.h"
#include "platform/base/Utf8.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/TextShaping.h"

#include <algorithm>
#include <cmath>

namespace foliant {
namespace {

constexpr char32_t kNoBreakSpace = 0xA0;

// Design units to 1/1000 em.
int toThousandths(double units, int unitsPerEm) {
  return static_cast<int>(std::lround(units * 1000.0 / (unitsPerEm > 0 ? unitsPerEm : 1000)));
}

// Text is read by code points with lone surrogates kept as themselves: no font has a glyph
// for them, so they show as missing rather than as U+FFFD.
constexpr LoneSurrogates kLoneSurrogates = LoneSurrogates::Keep;

// The characters of a text, last first.
std::u16string reversedCharacters(std::u16string_view text) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < text.size();) characters.push_back(nextCodePoint(text, i, kLoneSurrogates));
  std::u16string out;
  for (auto c = characters.rbegin(); c != characters.rend(); ++c) appendUtf16(out, *c);
  return out;
}

char32_t firstCodePoint(std::u16string_view text) {
  std::size_t at = 0;
  return nextCodePoint(text, at, kLoneSurrogates);
}

std::u16string utf16Of(char32_t c) {
  std::u16string units;
  appendUtf16(units, c);
  return units;
}

} // namespace

// Writes the glyph runs of one text: "<" glyphs ">" and the closing operator, switching the
// page font between the companions of the main and the fallback faces as runs change.
class TPdfFontTrueType::GlyphRunWriter {
public:
  GlyphRunWriter(TPdfCanvas& canvas, bool& nextLine)
      : m_canvas(canvas), m_nextLine(nextLine), m_size(canvas.GetPage().FontSize()) {}
  ~GlyphRunWriter() = default;

  // `kerned`: the run moves glyphs by TJ numbers, so it is written as a TJ array.
  void Add(TPdfFontTrueType& companion, std::uint16_t glyph, int kerning = 0, bool kerned = false) {
    if (m_open != &companion) {
      Close();
      m_canvas.SetPDFFont(&companion, m_size);
      m_array = kerned;
      m_canvas.Contents().Add(m_array ? "[<" : "<");
      m_open = &companion;
    }
    TPdfWrite& w = m_canvas.Contents();
    if (m_kerning != 0) w.Add('>').AddInt(m_kerning).Add('<');
    w.AddHex4(glyph);
    m_kerning = kerning;
  }

  // Glyphs that stand together for characters their own /ToUnicode texts cannot give (a
  // cluster of several glyphs, the replacement mark of a character no face has) go in
  // marked content whose /ActualText gives readers the characters.
  void BeginActualText(std::u16string_view text) {
    Close();
    TPdfWrite& w = m_canvas.Contents();
    w.Add("/Span<</ActualText<FEFF");
    for (const char16_t c : text) w.AddHex4(c);
    w.Add(">>>BDC\n");
  }
  void EndActualText() {
    Close();
    m_canvas.Contents().Add("EMC\n");
  }

  void Close() {
    if (m_open == nullptr) return;
    TPdfWrite& w = m_canvas.Contents();
    if (m_array) {
      // The last glyph's kerning moves the pen for whatever the line draws next.
      w.Add('>');
      if (m_kerning != 0) w.AddInt(m_kerning);
      w.Add("] TJ\n");
      m_kerning = 0;
    } else {
      w.Add('>');
      CloseTextRun(w, m_nextLine);
    }
    m_open = nullptr;
  }

private:
  TPdfCanvas& m_canvas;
  bool& m_nextLine;
  double m_size;
  TPdfFontTrueType* m_open = nullptr;
  bool m_array = false;
  int m_kerning = 0;  // of the last glyph written, not yet applied
};

TPdfFontTrueType::TPdfFontTrueType(TPdfDocument& doc, std::string name, int familyIndex, TFontStyles style,
                                   const LogFont& logFont, const FontFace& face, TPdfFontTrueType* winAnsiFont)
    : TPdfFontWinAnsi(doc, std::move(name)), m_style(style), m_face(face), m_logFont(logFont),
      m_winAnsiFont(winAnsiFont != nullptr ? winAnsiFont : this) {
  TrueTypeFontsIndex = familyIndex + 1;
}

TPdfFontTrueType::~TPdfFontTrueType() = default;

TPdfFontTrueType& TPdfFontTrueType::Create(TPdfDocument& doc, int familyIndex, TFontStyles style,
                                           const LogFont& logFont, const FontFace& face) {
  const auto& families = doc.TrueTypeFonts();
  if (familyIndex < 0 || static_cast<std::size_t>(familyIndex) >= families.size())
    throw EPdfInvalidValue("TPdfFontTrueType: no family " + std::to_string(familyIndex));
  std::string name = GetPostScriptName(families[static_cast<std::size_t>(familyIndex)], style, face);
  std::unique_ptr<TPdfFontTrueType> font(
      new TPdfFontTrueType(doc, std::move(name), familyIndex, style, logFont, face, nullptr));
  font->initWinAnsi();
  return static_cast<TPdfFontTrueType&>(doc.RegisterFont(std::move(font)));
}

std::string TPdfFontTrueType::GetPostScriptName(const std::string& family, TFontStyles style, const FontFace& face) {
  if (!utf8::isAscii(family)) {
    std::string name = pdffont::PostScriptNameFromNameTable(face.table(FontFace::tableTag("name")));
    if (!name.empty()) return name;
  }
  std::string name = pdffont::CompactAsciiName(family);
  if (name.empty()) name = pdffont::CompactAsciiName(face.postScriptName());
  if (name.empty()) name = "Font";
  const bool bold = style & fsBold;
  const bool italic = style & fsItalic;
  if (bold && italic) return name + ",BoldItalic";
  if (italic) return name + ",Italic";
  if (bold) return name + ",Bold";
  return name;
}

int TPdfFontTrueType::GlyphWidth(std::uint16_t glyph) const {
  return toThousandths(m_face.glyphAdvance(glyph), m_face.metrics().unitsPerEm);
}

int TPdfFontTrueType::kerningOf(const ShapedGlyph& glyph) const {
  return GlyphWidth(glyph.glyph) - toThousandths(glyph.advance, m_face.metrics().unitsPerEm);
}

void TPdfFontTrueType::initWinAnsi() {
  Data()->AddName("Subtype", "TrueType");
  Data()->AddName("Encoding", "WinAnsiEncoding");
  const OutlineMetrics& m = m_face.metrics();
  m_fixedWidth = m.fixedPitch;
  DefaultWidth = static_cast<std::uint16_t>(GlyphWidth(m_face.glyphIndex(U' ')));
  TWidthArray widths{};
  for (int code = 32; code < 256; ++code) {
    const char16_t c = pdftext::WinAnsiToUnicode(static_cast<std::uint8_t>(code));
    widths[static_cast<std::size_t>(code - 32)] =
        m_fixedWidth ? DefaultWidth : static_cast<std::uint16_t>(GlyphWidth(m_face.glyphIndex(c)));
  }
  SetWidthArray(widths);
  Ascent = toThousandths(m.ascender, m.unitsPerEm);
  Descent = toThousandths(m.descender, m.unitsPerEm);
  addDescriptor();
}

void TPdfFontTrueType::addDescriptor() {
  const OutlineMetrics& m = m_face.metrics();
  TPdfXref& xref = Doc().Xref();
  m_descriptor = xref.Add(std::make_unique<TPdfDictionary>(&xref));
  m_descriptor->SetSaveAtTheEnd(true);
  TPdfDictionary& d = *m_descriptor;
  d.AddName("Type", "FontDescriptor");
  d.AddName("FontName", Name());
  d.AddNumber("Ascent", Ascent);
  d.AddNumber("CapHeight", m.capHeight > 0 ? toThousandths(m.capHeight, m.unitsPerEm) : 666);
  d.AddNumber("Descent", Descent);
  // The 'post' table gives degrees, which is what PDF wants (GDI reports tenths).
  d.AddReal("ItalicAngle", m.italicAngle);
  d.AddNumber("StemV", 87);
  const bool symbolic = m_logFont.charSet == SYMBOL_CHARSET || m.symbolEncoding;
  int flags = symbolic ? 4 : 32;
  if (m_fixedWidth) flags |= 1;
  if ((m_style & fsItalic) || m_face.isItalic()) flags |= 64;
  d.AddNumber("Flags", flags);
  d.AddItem("FontBBox", TPdfArray::FromInts({toThousandths(m.xMin, m.unitsPerEm), toThousandths(m.yMin, m.unitsPerEm),
                                             toThousandths(m.xMax, m.unitsPerEm), toThousandths(m.yMax, m.unitsPerEm)}));
  Data()->AddReference("FontDescriptor", d);
}

TPdfFontTrueType& TPdfFontTrueType::CreateAssociatedUnicodeFont() {
  TPdfFontTrueType& winAnsi = *m_winAnsiFont;
  if (winAnsi.m_unicodeFont != nullptr) return *winAnsi.m_unicodeFont;
  std::unique_ptr<TPdfFontTrueType> font(new TPdfFontTrueType(Doc(), winAnsi.Name(), winAnsi.TrueTypeFontsIndex - 1,
                                                              winAnsi.m_style, winAnsi.m_logFont, winAnsi.m_face, &winAnsi));
  font->initUnicode();
  winAnsi.m_unicodeFont = font.get();
  Doc().RegisterFont(std::move(font));
  return *winAnsi.m_unicodeFont;
}

void TPdfFontTrueType::initUnicode() {
  Unicode = true;
  Data()->AddName("Subtype", "Type0");
  Data()->AddName("Encoding", "Identity-H");
  m_fixedWidth = m_winAnsiFont->m_fixedWidth;
  DefaultWidth = m_winAnsiFont->DefaultWidth;
  Ascent = m_winAnsiFont->Ascent;
  Descent = m_winAnsiFont->Descent;
  m_glyphUsed.assign(static_cast<std::size_t>(std::max(m_face.glyphCount(), 1)), false);
}

void TPdfFontTrueType::markGlyphUsed(std::uint16_t glyph, std::u16string_view text) {
  if (glyph >= m_glyphUsed.size()) return;
  if (!m_glyphUsed[glyph]) m_glyphUsed[glyph] = true;
  if (!text.empty() && glyph != 0) m_glyphText.try_emplace(glyph, text);
}

std::uint16_t TPdfFontTrueType::FindOrAddUsedWideChar(char32_t c) {
  const std::uint16_t glyph = m_face.glyphIndex(c);
  if (glyph != 0) CreateAssociatedUnicodeFont().markGlyphUsed(glyph, utf16Of(c));
  return glyph;
}

std::uint16_t TPdfFontTrueType::GlyphFromGlyphIndex(std::uint16_t glyph) {
  TPdfFontTrueType& companion = CreateAssociatedUnicodeFont();
  if (glyph >= companion.m_glyphUsed.size()) return 0;
  if (companion.m_glyphUsed[glyph]) return glyph;
  // The character the face maps to the glyph, so that readers can extract the text.
  const auto& nominal = companion.charOfGlyph();
  const auto it = nominal.find(glyph);
  companion.markGlyphUsed(glyph, it != nominal.end() ? utf16Of(it->second) : std::u16string());
  return glyph;
}

int TPdfFontTrueType::GetWideCharWidth(char32_t c) const {
  const TPdfFontTrueType& winAnsi = *m_winAnsiFont;
  if (c < 0x10000) {
    const int code = pdftext::WinAnsiCode(static_cast<char16_t>(c));
    if (code >= 0) return winAnsi.GetAnsiCharWidth(static_cast<std::uint8_t>(code == 160 ? 32 : code));
  }
  if (const std::uint16_t glyph = m_face.glyphIndex(c); glyph != 0) return GlyphWidth(glyph);
  if (Doc().FontOptions().UseFontFallBack) {
    // A fallback face's glyph, or the replacement mark of a character no face has.
    const FontFace::CharInfo info = m_face.charInfo(c);
    if (info.face != nullptr && info.glyph != 0)
      return static_cast<int>(std::lround(info.advanceEm * 1000.0));
  }
  return 600;
}

struct TPdfFontTrueType::ShapedLine {
  std::vector<TextItem> Items;
  std::unordered_map<const FontFace*, TPdfFontTrueType*> Fonts;  // of every face that shapes
};

std::optional<TPdfFontTrueType::ShapedLine> TPdfFontTrueType::shapeLine(std::u16string_view text, bool rightToLeft) {
  if (!needsShaping(text)) return std::nullopt;
  TPdfFontTrueType& winAnsi = *m_winAnsiFont;
  ShapedLine line;
  line.Fonts.emplace(&winAnsi.m_face, &winAnsi);
  // The fallback faces are the ones the plain path would draw the characters in.
  const auto fallbackFace = [&](std::u32string_view chars) -> const FontFace* {
    TPdfFontTrueType* font = winAnsi.fallbackFontFor(chars);
    if (font == nullptr) return nullptr;
    line.Fonts.emplace(&font->m_face, font);
    return &font->m_face;
  };
  auto items = foliant::shapeLine(text, rightToLeft, winAnsi.m_face, fallbackFace);
  if (!items) return std::nullopt;
  line.Items = std::move(*items);
  return line;
}

double TPdfFontTrueType::TextWidth(std::u16string_view text) {
  double sum = 0;
  const auto plainWidth = [&](std::u16string_view part) {
    for (std::size_t i = 0; i < part.size();) sum += GetWideCharWidth(nextCodePoint(part, i, kLoneSurrogates));
  };
  const std::optional<ShapedLine> line = shapeLine(text, false);
  if (!line) {
    plainWidth(text);
    return sum;
  }
  for (const TextItem& item : line->Items) {
    if (!item.shaped()) {
      plainWidth(text.substr(item.start, item.end - item.start));
      continue;
    }
    const TPdfFontTrueType& font = *line->Fonts.at(item.face);
    for (const ShapedGlyph& g : item.glyphs) sum += font.GlyphWidth(g.glyph) - font.kerningOf(g);
  }
  return sum;
}

void TPdfFontTrueType::SelectForWinAnsiRun(TPdfCanvas& canvas) {
  canvas.SetPDFFont(m_winAnsiFont, canvas.GetPage().FontSize());
}

void TPdfFontTrueType::ShowText(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) {
  if (m_winAnsiFont != this) {
    m_winAnsiFont->ShowText(canvas, text, nextLine);
    return;
  }
  // Right-to-left and complex scripts are shaped whatever the options say: drawn character
  // by character they read mirrored or unjoined.
  if (showShaped(canvas, text, nextLine)) return;
  TPdfFontWinAnsi::ShowText(canvas, text, nextLine);
}

bool TPdfFontTrueType::showShaped(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) {
  const std::optional<ShapedLine> line = shapeLine(text, canvas.RightToLeft);
  if (!line) return false;
  if (nextLine) {
    canvas.MoveToNextLine();
    nextLine = false;
  }
  for (const TextItem& item : line->Items) {
    const std::u16string_view part = text.substr(item.start, item.end - item.start);
    if (!item.shaped()) {
      TPdfFontWinAnsi::ShowText(canvas, part, nextLine);
      continue;
    }
    // A glyph's /ToUnicode text is what it always stands for; a cluster its glyphs' texts
    // do not read back as gets its characters in /ActualText. Readers put right-to-left
    // text back in logical order after mapping, so those are given in visual order.
    TPdfFontTrueType& font = *line->Fonts.at(item.face);
    TPdfFontTrueType& companion = font.CreateAssociatedUnicodeFont();
    std::vector<TPdfGlyph> glyphs;
    glyphs.reserve(item.glyphs.size());
    std::u16string readBack;
    const std::vector<ShapedCluster> clusters = clustersOf(item);
    for (const ShapedCluster& cluster : clusters) {
      std::u16string characters(text.substr(cluster.start, cluster.end - cluster.start));
      if (item.rightToLeft) characters = reversedCharacters(characters);
      // Readers take right-to-left text back to logical order from its first right-to-left
      // letter on: a mark that ends a word is drawn first and would stay with the text before
      // the word, apart from its letter. A right-to-left mark ahead of it keeps it in the word.
      const std::u16string readAs = item.rightToLeft && &cluster == &clusters.front() && !characters.empty() &&
                                            isMark(firstCodePoint(characters))
                                        ? u"\u200F" + characters
                                        : characters;
      readBack.clear();
      const bool alone = cluster.glyphs.size() == 1;
      for (const ShapedGlyph& g : cluster.glyphs) {
        if (g.glyph == 0) refuseMissingGlyph();
        readBack += companion.claimShapedGlyph(g.glyph, alone ? std::u16string_view(characters) : std::u16string_view());
      }
      // The replacement mark of characters no face has (see foliant::shapeLine) reads as itself.
      if (readBack == u"\uFFFD" && characters != readBack) refuseMissingGlyph();
      const bool spanned = readBack != readAs;
      for (const ShapedGlyph& g : cluster.glyphs) {
        TPdfGlyph& glyph = glyphs.emplace_back(TPdfGlyph{g.glyph, {}, font.kerningOf(g)});
        if (spanned && &g == &cluster.glyphs.front()) {
          glyph.Text = readAs;
          glyph.ActualTextGlyphs = cluster.glyphs.size();
        }
      }
    }
    font.ShowGlyphRun(canvas, glyphs, nextLine);
  }
  return true;
}

TPdfFontTrueType* TPdfFontTrueType::fallbackFontFor(std::u32string_view chars) {
  TPdfDocument& doc = Doc();
  TPdfFontProvider* provider = doc.FontProvider();
  if (!doc.FontOptions().UseFontFallBack || provider == nullptr) return nullptr;
  const auto fontOfFamily = [&](int index) -> TPdfFontTrueType* {
    if (index < 0 || index == TrueTypeFontsIndex - 1) return nullptr;
    auto* font = dynamic_cast<TPdfFontTrueType*>(provider->FontFor(doc, {}, m_style, m_logFont.charSet, index, false));
    return font != nullptr && font->m_face.hasChars(chars) ? font : nullptr;
  };
  // The family chosen for fallback first, then the face fontconfig picks for the characters.
  if (TPdfFontTrueType* font = fontOfFamily(doc.FontFallBackIndex())) return font;
  const FontFace* face = FontLibrary::instance().fallbackFor(m_face, chars);
  if (face == nullptr || face == &m_face || !face->hasGlyfOutlines()) return nullptr;
  return fontOfFamily(doc.GetTrueTypeFontIndex(face->familyName()));
}

void TPdfFontTrueType::ShowUnicodeRun(TPdfCanvas& canvas, std::u16string_view run, bool& nextLine) {
  GlyphRunWriter writer(canvas, nextLine);
  // A glyph that already stands for another character (two characters the face maps to one
  // glyph) gives readers this one through /ActualText.
  const auto add = [&](TPdfFontTrueType& font, std::uint16_t glyph, char32_t c) {
    TPdfFontTrueType& companion = font.CreateAssociatedUnicodeFont();
    if (glyph == 0 || companion.glyphReadsAs(glyph, c)) {
      writer.Add(companion, glyph);
      return;
    }
    writer.BeginActualText(utf16Of(c));
    writer.Add(companion, glyph);
    writer.EndActualText();
  };
  for (std::size_t i = 0; i < run.size();) {
    char32_t c = nextCodePoint(run, i, kLoneSurrogates);
    if (c == kNoBreakSpace) c = U' ';
    std::uint16_t glyph = FindOrAddUsedWideChar(c);
    if (glyph == 0) {
      if (TPdfFontTrueType* fallback = fallbackFontFor(std::u32string_view(&c, 1))) {
        add(*fallback, fallback->FindOrAddUsedWideChar(c), c);
        continue;
      }
      refuseMissingGlyph();
      // No TrueType face has it: the replacement mark (what the preview and print draw for
      // a character no face has), rather than a missing-glyph box that is often blank.
      if (c != utf8::kReplacement && !isDefaultIgnorable(c)) {
        TPdfFontTrueType* markFont = this;
        glyph = FindOrAddUsedWideChar(utf8::kReplacement);
        if (glyph == 0) {
          constexpr char32_t kMark = utf8::kReplacement;
          markFont = fallbackFontFor(std::u32string_view(&kMark, 1));
          if (markFont != nullptr) glyph = markFont->FindOrAddUsedWideChar(utf8::kReplacement);
        }
        if (glyph != 0) {
          add(*markFont, glyph, c);
          continue;
        }
      }
      if (glyph == 0)
        CreateAssociatedUnicodeFont().markGlyphUsed(0, {});
    }
    add(*this, glyph, c);
  }
  writer.Close();
}

const std::unordered_map<std::uint16_t, char32_t>& TPdfFontTrueType::charOfGlyph() {
  if (m_charOfGlyph.empty())
    for (const auto& [c, g] : m_face.characterMap()) m_charOfGlyph.try_emplace(g, c);
  return m_charOfGlyph;
}

const std::u16string& TPdfFontTrueType::claimShapedGlyph(std::uint16_t glyph, std::u16string_view text) {
  static const std::u16string kNone;
  if (glyph >= m_glyphUsed.size()) return kNone;
  m_glyphUsed[glyph] = true;
  if (glyph == 0) return kNone;
  if (const auto it = m_glyphText.find(glyph); it != m_glyphText.end()) return it->second;
  const auto& nominal = charOfGlyph();
  if (const auto c = nominal.find(glyph); c != nominal.end())
    return m_glyphText.emplace(glyph, utf16Of(c->second)).first->second;
  if (text.empty()) return kNone;
  return m_glyphText.emplace(glyph, text).first->second;
}

bool TPdfFontTrueType::glyphReadsAs(std::uint16_t glyph, char32_t c) const {
  const auto it = m_glyphText.find(glyph);
  return it != m_glyphText.end() && it->second == utf16Of(c);
}

void TPdfFontTrueType::refuseMissingGlyph() const {
  if (Doc().PDFA1())
    throw EPdfInvalidOperation(
        "PDFA/1 expects font fallback to be enabled, and the required font is not available on this system");
}

void TPdfFontTrueType::ShowGlyphs(TPdfCanvas& canvas, std::span<const std::uint16_t> glyphs) {
  std::vector<TPdfGlyph> run;
  run.reserve(glyphs.size());
  for (const std::uint16_t g : glyphs) run.push_back({m_winAnsiFont->GlyphFromGlyphIndex(g), {}});
  bool nextLine = false;
  ShowGlyphRun(canvas, run, nextLine);
}

void TPdfFontTrueType::ShowGlyphRun(TPdfCanvas& canvas, std::span<const TPdfGlyph> glyphs, bool& nextLine) {
  if (glyphs.empty()) return;
  TPdfFontTrueType& companion = CreateAssociatedUnicodeFont();
  GlyphRunWriter writer(canvas, nextLine);
  const bool kerned = std::any_of(glyphs.begin(), glyphs.end(), [](const TPdfGlyph& g) { return g.Kerning != 0; });
  std::size_t spanEnd = 0;  // past the last glyph of the open /ActualText span
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const TPdfGlyph& g = glyphs[i];
    if (g.ActualTextGlyphs > 0 && spanEnd <= i) {
      writer.BeginActualText(g.Text);
      spanEnd = i + g.ActualTextGlyphs;
    }
    companion.markGlyphUsed(g.Glyph, {});
    writer.Add(companion, g.Glyph, g.Kerning, kerned);
    if (i + 1 == spanEnd) writer.EndActualText();
  }
  writer.Close();
}

} // namespace foliant
