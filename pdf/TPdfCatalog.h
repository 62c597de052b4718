#pragma once
// The document catalog: page tree, page layout and the destination opened first.

#include "pdf/TPdfDictionaryWrapper.h"
#include "pdf/TPdfPageFormat.h"

namespace foliant {

class TPdfDestination;

class TPdfCatalog final : public TPdfDictionaryWrapper {
public:
  void SetPageLayout(TPdfPageLayout layout);
  // Stores /Pages when `pages` is a page-tree dictionary (/Type /Pages).
  void SetPages(const TPdfDictionary& pages);
  [[nodiscard]] TPdfDestination* OpenAction() const { return m_openAction; }
  void SetOpenAction(TPdfDestination* destination) { m_openAction = destination; }
  // Writes /OpenAction as the destination's array, or removes it when there is none.
  void SaveOpenAction();

private:
  TPdfDestination* m_openAction = nullptr;
};

} // namespace foliant
