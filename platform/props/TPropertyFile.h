#pragma once
// What the property layer knows of a file before a provider opens it: one statx(2) of the
// path (links not followed) and the MIME type of its name.

#include <cstdint>
#include <string>

namespace foliant {

struct TPropertyFile {
  std::string path;      // raw bytes, absolute
  std::string name;      // the last path component
  std::string mimeType;  // from the name alone; "inode/directory" for folders
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t accessedNs = 0;
  std::int64_t changedNs = 0;  // the inode's change time (ctime)
  std::int64_t createdNs = 0;  // valid when hasCreated
  std::uint64_t attributes = 0;      // stx_attributes
  std::uint64_t attributesMask = 0;  // stx_attributes_mask: which attributes the file system reports
  // The mount holding the file: a volume mounted at the same place later (another card in
  // the reader) has another, where its device and inode numbers may repeat. 0: not known.
  std::uint64_t mountId = 0;
  std::uint32_t mode = 0;
  std::uint32_t uid = 0;
  bool hasCreated = false;

  [[nodiscard]] bool isFolder() const;
  [[nodiscard]] bool isSymlink() const;
  [[nodiscard]] bool isRegular() const;

  // Fills everything from one statx of `path`; false (and errno set) when it fails.
  bool stat(std::string filePath);
};

} // namespace foliant
