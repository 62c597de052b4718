// The helper's document readers: OLE summaries, OOXML and ODF packages, PDF.
#include "app/columns/TOle2SummaryReader.h"
#include "app/propshelper/HelperKindModule.h"
#include "platform/props/TDocumentPropertyProvider.h"

FOLIANT_HELPER_KIND_ENTRY {
  using namespace foliant;
  static_assert(std::is_same_v<decltype(&foliantCreateHelperKindProvider_v1), helperkind::Entry>);
  // Every read in the helper ends at its deadline (its alarm, the program's kill).
  docprops::setReadsEndedAtDeadline(true);
  return new TDocumentPropertyProvider(std::make_shared<TOle2SummaryReader>());
}
