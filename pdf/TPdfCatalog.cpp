/*
 * Fills the catalog dictionary's /PageLayout, /Pages and /OpenAction entries. The destination is
 * written by SaveOpenAction, so it must be called after the last SetOpenAction.
 */
#include "pdf/TPdfCatalog.h"

#include "pdf/TPdfArray.h"
#include "pdf/TPdfDestination.h"

namespace foliant {

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout) {
  // Indexed by the layout value, so this order must follow TPdfPageLayout.
  static constexpr const char* kNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
  Data()->AddName("PageLayout", kNames[layout]);
}

void TPdfCatalog::SetPages(const TPdfDictionary& pages) {
  if (pages.TypeName() == "Pages") Data()->AddReference("Pages", pages);
}

void TPdfCatalog::SaveOpenAction() {
  if (m_openAction != nullptr)
    Data()->AddItem("OpenAction", m_openAction->GetValue());
  else
    Data()->RemoveItem("OpenAction");
}

} // namespace foliant
