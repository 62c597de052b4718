/*
 * Sets the output defaults: white grid and header backgrounds, black 12-point Arial, the product
 * name as header, the maker's page as footer, a comma delimiter and the first export type.
 */
#include "prefs/TCustomPrefs.h"

#include "prefs/ProductInfo.h"

namespace foliant {

TCustomPrefs::TCustomPrefs()
    : GridBackgroundColor(clWhite),
      GridBackgroundColor2(clWhite),
      HeaderFontColor(clBlack),
      HeaderBackColor(clWhite),
      FontName("Arial"),
      FontColor(clBlack),
      FontSize(12),
      HeaderStr(kProductName),
      HeaderDN(true),
      HeaderDP(false),
      FooterStr(kMakerHomePage),
      FooterDT(true),
      FooterPN(true),
      ExcelFit1(true),
      Bands(false),
      ShowGrid(true),
      Delimiter(","),
      ContextSaveType(kContextSaveTypes[0]) {}

void TCustomPrefs::Assign(const TCustomPrefs& source) { *this = source; }

} // namespace foliant
