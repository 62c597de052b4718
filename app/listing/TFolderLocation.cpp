#include "app/listing/TFolderLocation.h"

#include <algorithm>

namespace foliant {

bool hasZipExtension(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return ext == ".ZIP";
}

bool TFolderLocation::isZipFile() const { return kind == Kind::FileSystem && hasZipExtension(path); }

} // namespace foliant
