/*
 * Finds the shared module that creates the library-backed property providers, and hands those
 * providers out by index. Candidate paths are the program's folder, a lib folder beside it, then
 * an environment variable. loadEntry tries them once per process and keeps the first exported
 * entry function. provider runs that entry once per instance to fill m_providers, and later calls
 * only index it.
 */
#include "platform/props/TPropertyLibraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace foliant {
namespace {

// Set only when an entry function was found, and read without a lock by moduleLoaded.
std::atomic<bool> g_loaded{false};

std::filesystem::path programFolder() {
  std::error_code error;
  // When /proc/self/exe cannot be read, the path comes back empty, so besideProgram offers only
  // the environment variable.
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

std::vector<std::filesystem::path> besideProgram(const char* fileName, const char* variable) {
  std::vector<std::filesystem::path> candidates;
  const std::filesystem::path folder = programFolder();
  if (!folder.empty()) {
    candidates.push_back(folder / fileName);
    candidates.push_back(folder / "../lib/foliantpro" / fileName);
  }
  if (const char* named = std::getenv(variable); named != nullptr && *named != '\0') candidates.emplace_back(named);
  return candidates;
}

// Loaded once per process and never unloaded: a reader left inside a library at close
// still runs its code.
TPropertyLibraries::Entry loadEntry() {
  static const TPropertyLibraries::Entry entry = [] {
    const std::vector<std::filesystem::path> candidates =
        besideProgram(TPropertyLibraries::kModuleName, "FOLIANT_PROPERTY_MODULE");
    std::string tried;
    for (const std::filesystem::path& path : candidates) {
      // Unreadable candidates are skipped silently, and only dlopen failures or a missing entry
      // symbol reach the message.
      if (::access(path.c_str(), R_OK) != 0) continue;
      void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        tried += std::string("\n  ") + ::dlerror();
        continue;
      }
      if (auto* found = reinterpret_cast<TPropertyLibraries::Entry>(::dlsym(module, TPropertyLibraries::kEntryName))) {
        g_loaded = true;
        return found;
      }
      tried += "\n  " + path.string() + ": no " + TPropertyLibraries::kEntryName;
    }
    std::fprintf(stderr, "foliantpro: the property module %s cannot be loaded; music, video, picture and "
                 "document columns stay empty.%s\n", TPropertyLibraries::kModuleName, tried.c_str());
    // The null result is kept in the static too, so a failed load is reported once and never
    // retried.
    return static_cast<TPropertyLibraries::Entry>(nullptr);
  }();
  return entry;
}

} // namespace

TPropertyLibraries::TPropertyLibraries(std::shared_ptr<const IOleSummaryReader> ole)
    : m_ole(std::move(ole)), m_helpers(std::make_unique<TPropertyHelpers>(TPropertyHelpers::locate())) {}

std::string TPropertyLibraries::findBesideProgram(const char* fileName, const char* variable) {
  for (const std::filesystem::path& path : besideProgram(fileName, variable)) {
    // Programs need execute access here, where the module lookup needs only read access, and the
    // first match wins.
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

const IPropertyProvider* TPropertyLibraries::provider(Index index) {
  std::call_once(m_once, [this] {
    if (const Entry entry = loadEntry()) entry(m_ole, m_providers);
  });
  // An index past what the entry appended gives null, as does every index when no module loaded.
  return index < m_providers.size() ? m_providers[index].get() : nullptr;
}

bool TPropertyLibraries::moduleLoaded() { return g_loaded.load(); }

} // namespace foliant
