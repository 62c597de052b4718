/*
 * Keeps one private scratch folder per process: scratchFolder's function-local static Scratch
 * makes it on first call and removes it when statics are destroyed at normal exit.
 * writeScratchFile puts bytes under it, and clearScratchFolder empties it while keeping the
 * folder.
 */
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace foliant::fuzz {
namespace {

namespace fs = std::filesystem;

class Scratch {
public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "foliant-fuzz-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so pattern holds the made folder's name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    m_folder = pattern;
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  [[nodiscard]] const fs::path& folder() const { return m_folder; }

private:
  fs::path m_folder;
};

} // namespace

const fs::path& scratchFolder() {
  static const Scratch scratch;
  return scratch.folder();
}

fs::path writeScratchFile(const fs::path& relativePath, const std::uint8_t* data, std::size_t size) {
  const fs::path path = scratchFolder() / relativePath;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The flush reports a failed write here, rather than on close where it would go unseen.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
  return path;
}

void clearScratchFolder() {
  for (const fs::directory_entry& entry : fs::directory_iterator(scratchFolder())) fs::remove_all(entry.path());
}

} // namespace foliant::fuzz
