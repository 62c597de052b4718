#pragma once
// The providers that read files through outside libraries (TagLib, Exiv2, MediaInfo,
// poppler, libzip) live in a module of their own, "foliantpro-props.so", loaded the first
// time a file of their kind is read in this process (where no helper reads it). The libraries pull in some
// forty more (network, crypto and directory-service libraries among them): a program that
// linked them would load all of them at every start.
//
// The module is looked for beside the program, then in "../lib/foliantpro/" from it, and
// where FOLIANT_PROPERTY_MODULE names it (the build's tests and benchmarks). Their reads run
// in helper processes (TPropertyHelpers) where the helper program is found.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/props/IOleSummaryReader.h"
#include "platform/props/IPropertyProvider.h"
#include "platform/props/TPropertyHelpers.h"

namespace foliant {

class TPropertyLibraries {
public:
  // The file name of the module and the one function it exports.
  static constexpr const char* kModuleName = "foliantpro-props.so";
  static constexpr const char* kEntryName = "foliantCreateLibraryProviders_v1";
  // What the entry function does: appends the document, picture, music and video providers.
  using Entry = void (*)(std::shared_ptr<const IOleSummaryReader> ole,
                         std::vector<std::shared_ptr<const IPropertyProvider>>& out);
  enum Index : std::size_t { kDocuments, kPictures, kMusic, kVideo, kCount };

  explicit TPropertyLibraries(std::shared_ptr<const IOleSummaryReader> ole);

  // The provider at `index`, loading the module on the first call from any thread; null when
  // the module cannot be loaded (said once on standard error).
  [[nodiscard]] const IPropertyProvider* provider(Index index);
  [[nodiscard]] bool hasOle() const { return m_ole != nullptr; }
  // Whether the module is loaded in this process.
  [[nodiscard]] static bool moduleLoaded();
  // The helper processes that run these providers' reads (TPropertyHelpers).
  [[nodiscard]] TPropertyHelpers& helpers() { return *m_helpers; }

  // The program `fileName` (executable) beside this program, in "../lib/foliantpro/" from it, or
  // where the environment variable `variable` names it; empty when there is none.
  [[nodiscard]] static std::string findBesideProgram(const char* fileName, const char* variable);

private:
  std::shared_ptr<const IOleSummaryReader> m_ole;
  std::once_flag m_once;
  std::vector<std::shared_ptr<const IPropertyProvider>> m_providers;
  std::unique_ptr<TPropertyHelpers> m_helpers;
};

} // namespace foliant
