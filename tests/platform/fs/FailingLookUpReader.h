#pragma once
// A folder reader whose lookups of the entries with the given names fail with one errno
// value, as a folder without search permission (EACCES), a failing disk (EIO) or a file
// system's loop (ELOOP) makes them fail, or as an entry removed between the reading of its
// folder and its lookup (ENOENT).

#include <set>
#include <string>
#include <utility>

#include "platform/fs/TPosixFolderReader.h"

namespace foliant::test {

class FailingLookUpReader : public TPosixFolderReader {
public:
  FailingLookUpReader(std::set<std::string> names, int error) : m_names(std::move(names)), m_error(error) {}
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    if (m_names.count(name) != 0) return m_error;
    return TPosixFolderReader::statEntry(folder, name, stat);
  }

private:
  std::set<std::string> m_names;
  int m_error;
};

} // namespace foliant::test
