#pragma once
// The folder the Dir Tree tests scan, and readers that fail or wait where a test wants.
//
//   root/
//     Beta/inner.txt, Beta/Deep/z.txt
//     alpha/a.TXT
//     locked/secret.txt       (the folder the tests make unreadable)
//     loop -> ..              (a link to a folder: listed, never entered)
//     broken -> missing       (a link to nothing: a file)
//     b.txt, A.txt2, caf\xE9.txt (Latin-1, not UTF-8), x<&"'{}\.txt
//     .hidden.txt, .hiddendir/h.txt

#include "platform/fs/IFolderReader.h"
#include "platform/fs/TPosixFolderReader.h"
#include "tests/support/Gate.h"
#include "tests/support/TestFolders.h"

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace foliant::dirtreetest {

inline const std::string kLatin1Name = "caf\xE9.txt";
inline const std::string kMarkupName = "x<&\"'{}\\.txt";

// The tree of the fixture, recursive, files and folders, hidden entries left out, with
// "locked" unreadable: what the text output shows below the heading.
inline const std::string kFixtureLines = "+-alpha\r\n"
                                         "      +-a.TXT\r\n"
                                         "+-Beta\r\n"
                                         "      +-Deep\r\n"
                                         "            +-z.txt\r\n"
                                         "      +-inner.txt\r\n"
                                         "+-locked\r\n"
                                         "+-A.txt2\r\n"
                                         "+-b.txt\r\n"
                                         "+-broken\r\n"
                                         "+-caf\\xE9.txt\r\n"
                                         "+-loop\r\n"
                                         "+-x<&\"'{}\\.txt\r\n";
inline constexpr int kFixtureFolders = 4; // alpha, Beta, Deep, locked
inline constexpr int kFixtureFiles = 9;   // the link to a folder ("loop") is a file, as the list counts it

inline void MakeFixture(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  using test::writeFile;
  writeFile(root / "Beta/inner.txt", "i");
  writeFile(root / "Beta/Deep/z.txt", "z");
  writeFile(root / "alpha/a.TXT", "a");
  writeFile(root / "locked/secret.txt", "s");
  fs::create_directory_symlink("..", root / "loop");
  fs::create_symlink("missing", root / "broken");
  writeFile(root / "b.txt", "b");
  writeFile(root / "A.txt2", "A");
  writeFile(root / kLatin1Name, "c");
  writeFile(root / kMarkupName, "x");
  writeFile(root / ".hidden.txt", "h");
  writeFile(root / ".hiddendir/h.txt", "h");
}

// The real reader, with hooks that tests set before the scan starts.
class HookedReader : public IFolderReader {
public:
  // Opening a folder of this name fails with EACCES.
  std::string deniedName = "locked";
  // Called before each entry is handed on (on the scanning thread).
  std::function<void(std::string_view name)> beforeEntry;
  // Hands the entries on in name order instead of the file system's.
  bool sortEntries = false;
  // Opening a folder of this name inside another opens that other folder again, as a file
  // system that serves a folder as its own child does.
  std::string selfChildName;
  // Opening a folder of this name waits at `hang` (a share that stopped answering), as does
  // handing on an entry of `hangingEntry` (a lookup that hangs part-way through a folder).
  std::string hangingFolder;
  std::string hangingEntry;
  test::Gate hang;
  std::atomic<int> hangs{0};
  std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name, int& error) override {
    if (name == hangingFolder)
      waitAtTheHang();
    if (name == deniedName) {
      error = EACCES;
      return nullptr;
    }
    if (parent && !selfChildName.empty() && name == selfChildName)
      return m_real.openFolder(parent, ".", error);
    return m_real.openFolder(parent, name, error);
  }
  int readFolder(TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) override {
    const auto hand = [&](std::string_view name, unsigned char type) {
      if (name == hangingEntry)
        waitAtTheHang();
      if (beforeEntry)
        beforeEntry(name);
      return visit(name, type);
    };
    if (!sortEntries)
      return m_real.readFolder(folder, hand);
    std::vector<std::pair<std::string, unsigned char>> entries;
    const int error = m_real.readFolder(folder, [&](std::string_view name, unsigned char type) {
      entries.emplace_back(name, type);
      return true;
    });
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, type] : entries)
      if (!hand(name, type))
        break;
    return error;
  }
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    return m_real.statEntry(folder, name, stat);
  }

private:
  void waitAtTheHang() {
    ++hangs;
    hang.wait();
  }
  TPosixFolderReader m_real;
};

} // namespace foliant::dirtreetest
