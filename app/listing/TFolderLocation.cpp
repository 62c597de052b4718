#include "app/listing/TFolderLocation.h"

#include <algorithm>

namespace foliant {

bool TFolderLocation::isZipFile() const {
  if (kind != Kind::FileSystem || path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return ext == ".ZIP";
}

} // namespace foliant
