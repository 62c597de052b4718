// The one function the property module exports (see TPropertyLibraries.h).
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TPropertyLibraries.h"
#include "platform/props/TVideoPropertyProvider.h"

// Appends one provider per library, so a provider's position in `out` is its
// TPropertyLibraries::Index; only the document provider takes the OLE reader.
extern "C" __attribute__((visibility("default"))) void foliantCreateLibraryProviders_v1(
    std::shared_ptr<const foliant::IOleSummaryReader> ole,
    std::vector<std::shared_ptr<const foliant::IPropertyProvider>>& out) {
  using namespace foliant;
  // Ties this signature to TPropertyLibraries::Entry, so a change on either side fails the build
  // instead of breaking a call through a mismatched pointer.
  static_assert(std::is_same_v<decltype(&foliantCreateLibraryProviders_v1), TPropertyLibraries::Entry>);
  // In the order of TPropertyLibraries::Index.
  out.push_back(std::make_shared<TDocumentPropertyProvider>(std::move(ole)));
  out.push_back(std::make_shared<TPicturePropertyProvider>());
  out.push_back(std::make_shared<TMusicPropertyProvider>());
  out.push_back(std::make_shared<TVideoPropertyProvider>());
}
