/*
 * Reads one file through one provider as the reader does: stat, MIME type from the folder flag or
 * name, then one read with a default budget if the provider accepts it; text gives a value's shown
 * string.
 */
#pragma once
// Reading one file through one provider, as the reader would.

#include <string>
#include <vector>

#include "platform/props/IPropertyProvider.h"
#include "platform/props/TMimeDatabase.h"

namespace foliant::test {

inline TPropertySet readWith(const IPropertyProvider& provider, const std::string& path,
                             const std::vector<TPropertyKey>& keys) {
  TPropertyFile file;
  TPropertySet out;
  if (!file.stat(path)) return out;
  file.mimeType = file.isFolder() ? "inode/directory" : TMimeDatabase::system().typeForName(file.name);
  TReadBudget budget;
  if (provider.accepts(file)) provider.read(file, keys, out, budget);
  return out;
}

inline std::string text(const TPropertySet& set, const TPropertyKey& key) { return set.value(key).displayText(); }

} // namespace foliant::test
