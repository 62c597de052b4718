#pragma once

#include <memory>

#include "platform/fs/IFolderReader.h"

namespace foliant {

// The reader of the real file system.
class TPosixFolderReader : public IFolderReader {
public:
  std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name,
                                          int& error) override;
  int readFolder(TOpenFolder& folder,
                 const std::function<bool(std::string_view, unsigned char)>& visit) override;
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override;
};

// The process-wide instance of TPosixFolderReader.
[[nodiscard]] std::shared_ptr<IFolderReader> posixFolderReader();

} // namespace foliant
