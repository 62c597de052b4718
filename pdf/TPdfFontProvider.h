#pragma once
// Where the canvas gets fonts for face names. TPdfFontLibraryProvider implements it over the
// installed TrueType families (with its fallbacks); a document without a provider knows
// only the standard Type1 fonts.

#include "platform/base/FontSpec.h"

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TPdfDocument;
class TPdfFont;

class TPdfFontProvider {
public:
  virtual ~TPdfFontProvider() = default;
  // The installed TrueType family names (UTF-8) the document lists; read when the provider
  // is set on a document.
  [[nodiscard]] virtual std::vector<std::string> TrueTypeFamilies() const { return {}; }
  // The font for face `name` (UTF-8) in `style`, created and registered with the document
  // on first use. `familyIndex` >= 0 names the family by its index in the document's
  // TrueType family list instead. Raises EPdfInvalidOperation when no face can draw text.
  virtual TPdfFont* FontFor(TPdfDocument& doc, std::string_view name, TFontStyles style, int charSet,
                            int familyIndex, bool fixedWidth) = 0;
};

} // namespace foliant
