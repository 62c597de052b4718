/*
 * Maps face names to TrueType fonts from the document's family list through the shared font
 * library. ResolveFamily walks a fixed order of choices to a family index, and each candidate is
 * first looked up by name in the list and then through the library's match. FontFor turns that
 * index into a registered font: it reuses one the document already holds for the same family,
 * bold/italic style and character set, or else creates one from the library's face. Library errors
 * during matching are swallowed so that later choices still run, while errors during creation
 * become EPdfInvalidOperation.
 */
#include "pdf/TPdfFontLibraryProvider.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFontTrueType.h"
#include "platform/gfx/FontError.h"
#include "platform/gfx/FontLibrary.h"

#include <array>
#include <cctype>
#include <utility>

namespace foliant {
namespace {

constexpr std::uint8_t kAnsiCharSet = 0;

// `word` must already be upper-case ASCII, since only `text` is upper-cased byte by byte; for
// example, "Helvetica-Bold" matches "HELVETICA".
bool startsWithAsciiNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// The family of the face fontconfig matches for `name`, when it is a listed TrueType family.
int fontconfigMatch(TPdfDocument& doc, std::string_view name) {
  try {
    // Only a face with 'glyf' outlines counts, and its family must also be in the document's list;
    // otherwise the result is -1.
    const FontFace& face = FontLibrary::instance().resolve(name, FW_NORMAL, false);
    if (face.hasGlyfOutlines()) return doc.GetTrueTypeFontIndex(face.familyName());
  } catch (const FontError&) {
    // no font at all: the caller tries its further choices
  }
  return -1;
}

int listedOrMatched(TPdfDocument& doc, std::string_view name) {
  const int index = doc.GetTrueTypeFontIndex(name);
  return index >= 0 ? index : fontconfigMatch(doc, name);
}

const FontFace& faceOfFamily(const std::string& family, TFontStyles style) {
  FontLibrary& library = FontLibrary::instance();
  // If the styled face lacks 'glyf' outlines and the regular face lacks them too, the styled face
  // is returned anyway.
  const FontFace& face = library.resolve(family, (style & fsBold) ? FW_BOLD : FW_NORMAL, style & fsItalic);
  if (face.hasGlyfOutlines()) return face;
  // A style drawn by another kind of outline: the family's regular TrueType face.
  const FontFace& regular = library.resolve(family, FW_NORMAL, false);
  return regular.hasGlyfOutlines() ? regular : face;
}

} // namespace

TPdfFontLibraryProvider& TPdfFontLibraryProvider::Instance() {
  static TPdfFontLibraryProvider provider;
  return provider;
}

std::vector<std::string> TPdfFontLibraryProvider::TrueTypeFamilies() const {
  std::vector<std::string> names;
  for (const FontFamilyInfo& info : FontLibrary::instance().families())
    if (info.trueType) names.push_back(info.name);
  return names;
}

int TPdfFontLibraryProvider::ResolveFamily(TPdfDocument& doc, std::string_view name, bool fixedWidth) {
  // An empty list leaves no index to return, so this is the only case that throws.
  if (doc.TrueTypeFonts().empty())
    throw EPdfInvalidOperation("No TrueType font is installed: the text of \"" + std::string(name) +
                               "\" cannot be written");
  if (const int index = doc.GetTrueTypeFontIndex(name); index >= 0) return index;
  if (fixedWidth)
    if (const int index = listedOrMatched(doc, "Courier New"); index >= 0) return index;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kPairs = {
      {{"HELVETICA", "Arial"}, {"COURIER", "Courier New"}, {"TIMES", "Times New Roman"}}};
  for (const auto& [prefix, trueType] : kPairs)
    if (startsWithAsciiNoCase(name, prefix))
      if (const int index = listedOrMatched(doc, trueType); index >= 0) return index;
  if (!name.empty())
    if (const int index = fontconfigMatch(doc, name); index >= 0) return index;
  if (doc.FontFallBackIndex() >= 0) return doc.FontFallBackIndex();
  if (const int index = listedOrMatched(doc, "Arial"); index >= 0) return index;
  // Index 0 is valid here because the check above ensured the list is not empty.
  return 0;
}

TPdfFont* TPdfFontLibraryProvider::FontFor(TPdfDocument& doc, std::string_view name, TFontStyles style, int charSet,
                                           int familyIndex, bool fixedWidth) {
  const int index = familyIndex >= 0 ? familyIndex : ResolveFamily(doc, name, fixedWidth);
  const auto& families = doc.TrueTypeFonts();
  // A caller's familyIndex is only range-checked here, while a resolved index is never negative.
  if (static_cast<std::size_t>(index) >= families.size())
    throw EPdfInvalidValue("FontFor: no TrueType family " + std::to_string(index));
  // Underline and strike-out are drawn as strokes: one font serves them all.
  style &= fsBold | fsItalic;
  // A negative charSet means ANSI.
  const std::uint8_t cs = charSet < 0 ? kAnsiCharSet : static_cast<std::uint8_t>(charSet);
  // The registry is keyed by index + 1, matching TrueTypeFontsIndex, which is 0 for fonts that are
  // not TrueType.
  if (TPdfFontTrueType* font = doc.GetRegisteredTrueTypeFont(index + 1, style, cs)) return font;
  const std::string& family = families[static_cast<std::size_t>(index)];
  LogFont logFont;
  logFont.faceName = family;
  // A negative height is a character height, set to 1000 to match widths in 1/1000 em.
  logFont.height = -1000;
  logFont.weight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
  logFont.italic = style & fsItalic;
  logFont.charSet = cs;
  try {
    return &TPdfFontTrueType::Create(doc, index, style, logFont, faceOfFamily(family, style));
  } catch (const FontError& e) {
    // The face error's message is kept with a prefix naming this call.
    throw EPdfInvalidOperation(std::string("FontFor: ") + e.what());
  }
}

} // namespace foliant
