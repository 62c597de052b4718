#pragma once
// The folder chosen in the folder tree or combo: a file-system folder, or a place without
// a file-system path.

#include <string>
#include <string_view>

namespace foliant {

struct TFolderLocation {
  enum class Kind { FileSystem, Trash, Recent, Computer, Fonts };

  Kind kind = Kind::FileSystem;
  std::string path;  // raw bytes; empty for the places without a path

  [[nodiscard]] bool hasFileSystemPath() const { return kind == Kind::FileSystem && !path.empty(); }
  // A regular file whose name ends in ".ZIP" in any case: listed from its central
  // directory. What the path is decides, not its name alone: a folder named "x.zip" is a
  // folder.
  [[nodiscard]] bool isZipFile() const;
};

} // namespace foliant
