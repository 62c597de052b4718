#pragma once
// Where the canvas gets fonts for face names. The font module implements it over the
// installed TrueType families (with its fallbacks); without a provider the canvas knows
// only the standard Type1 fonts.

#include "platform/base/FontSpec.h"

#include <string_view>

namespace foliant {

class TPdfDocument;
class TPdfFont;

class TPdfFontProvider {
public:
  virtual ~TPdfFontProvider() = default;
  // The font for face `name` (UTF-8) in `style`, created and registered with the document
  // on first use. `familyIndex` >= 0 names the family by its index in the document's
  // TrueType family list instead. nullptr only when no face at all can draw text.
  virtual TPdfFont* FontFor(TPdfDocument& doc, std::string_view name, TFontStyles style, int charSet,
                            int familyIndex, bool fixedWidth) = 0;
};

} // namespace foliant
