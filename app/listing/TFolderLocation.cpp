/*
 * Decides whether a chosen folder location is a zip file.
 */
#include "app/listing/TFolderLocation.h"

#include "platform/fs/TZipDirectory.h"

namespace foliant {

// Places other than file-system folders are never zip files.
bool TFolderLocation::isZipFile() const { return kind == Kind::FileSystem && foliant::isZipFile(path); }

} // namespace foliant
