#pragma once
// TrueType fonts of the installed families, found through the drawing layer's font library
// (fontconfig and FreeType). The provider keeps no state of its own: the fonts live in the
// document, so one provider serves every document; it is the documents' default.

#include "pdf/TPdfFontProvider.h"

namespace foliant {

class FontFace;

class TPdfFontLibraryProvider final : public TPdfFontProvider {
public:
  static TPdfFontLibraryProvider& Instance();

  // The families fontconfig reports with TrueType ('glyf') faces.
  [[nodiscard]] std::vector<std::string> TrueTypeFamilies() const override;

  // A face name is looked up in the document's family list; a missing one goes, in this
  // order, to "Courier New" when fixed-width is asked for, to "Arial", "Courier New" or
  // "Times New Roman" when it starts with Helvetica, Courier or Times, to fontconfig's
  // match for the name, to the document's fallback family, to "Arial", and finally to any
  // TrueType family. Each name on that road is itself matched through fontconfig, whose
  // aliases name the installed metric-compatible faces. Raises EPdfInvalidOperation only
  // when no TrueType family is installed.
  TPdfFont* FontFor(TPdfDocument& doc, std::string_view name, TFontStyles style, int charSet, int familyIndex,
                    bool fixedWidth) override;

  // The family index a face name resolves to as described above; never negative.
  static int ResolveFamily(TPdfDocument& doc, std::string_view name, bool fixedWidth);

private:
  TPdfFontLibraryProvider() = default;
};

} // namespace foliant
