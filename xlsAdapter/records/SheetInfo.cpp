/*
 * Provides one shared TSheetInfo, built on first use, whose fields keep their defaults.
 */
#include "xlsAdapter/records/SheetInfo.h"

namespace foliant {

const TSheetInfo& NoSheetInfo() {
  static const TSheetInfo none;
  return none;
}

} // namespace foliant
