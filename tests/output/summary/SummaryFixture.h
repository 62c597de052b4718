#pragma once
// A small folder tree on disk and the file list a listing of it gives (columns "Name" and
// "Size"), as the summary reports read them.
//
//   root/  a.txt (10 bytes), B.txt (2000 bytes), .hidden/, sub2/ (empty)
//          sub1/  c.txt (5 bytes), deep/ d.txt (1 byte)

#include "output/commands/TListSnapshot.h"
#include "tests/support/TestFolders.h"

#include <string>

namespace foliant::test {

class SummaryFixture {
public:
  SummaryFixture() : m_root(m_temp.path() / "root") {
    writeFile(m_root / "a.txt", std::string(10, 'a'));
    writeFile(m_root / "B.txt", std::string(2000, 'b'));
    writeFile(m_root / ".hidden" / "x.txt", "x");
    std::filesystem::create_directories(m_root / "sub2");
    writeFile(m_root / "sub1" / "c.txt", "ccccc");
    writeFile(m_root / "sub1" / "deep" / "d.txt", "d");
  }

  // The listed folder as the listing names it: raw bytes with a trailing "/".
  [[nodiscard]] std::string root() const { return m_root.string() + "/"; }
  [[nodiscard]] const std::filesystem::path& rootPath() const { return m_root; }
  [[nodiscard]] const TempFolder& temp() const { return m_temp; }

  static TListSnapshotItem file(const std::string& folder, const std::string& name, const std::string& sizeText,
                                std::int64_t size) {
    return {{name, sizeText}, false, folder + name, size};
  }
  static TListSnapshotItem folder(const std::string& parent, const std::string& name, std::int64_t size) {
    return {{name, ""}, true, parent + name + "/", size};
  }

  // "Subfolders" and "Files and Folders": everything but the hidden folder, in the order a
  // search finds it (folders are computed: sub1 holds 6 bytes).
  [[nodiscard]] TListSnapshot recursiveListing() const {
    TListSnapshot list({"Name", "Size"});
    const std::string r = root();
    list.Items = {file(r, "a.txt", "10 bytes", 10),      file(r, "B.txt", "1.95 KB", 2000),
                  folder(r, "sub1", 6),                   folder(r, "sub2", 0),
                  file(r + "sub1/", "c.txt", "5 bytes", 5), folder(r + "sub1/", "deep", 1),
                  file(r + "sub1/deep/", "d.txt", "1 bytes", 1)};
    return list;
  }

private:
  TempFolder m_temp;
  std::filesystem::path m_root;
};

} // namespace foliant::test
