#pragma once
// Test helpers: private temporary folders, environment variables that are put back, and
// reading and writing whole files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace foliant::test {

// A fresh folder, removed with everything in it (also folders a test left unreadable).
class TempFolder {
public:
  enum class Access {
    Owner,    // below the system's temporary folder, for this user only
    Everyone, // below /tmp, readable by every user (for tests that drop privileges)
  };

  explicit TempFolder(std::string_view prefix = "foliant-test", Access access = Access::Owner) {
    const std::filesystem::path base =
        access == Access::Everyone ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
    if (access == Access::Everyone)
      ::chmod(pattern.c_str(), 0755);
  }
  ~TempFolder() {
    openUp(m_path);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
  // Gives the owner every right on `folder` and the folders below it (never through links).
  static void openUp(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code ignored;
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        openUp(it->path());
    }
  }

  std::filesystem::path m_path;
};

// A test with a fresh folder of its own (m_dir), removed after the test.
class TempFolderTest : public ::testing::Test {
protected:
  // Entries directly in the folder (a failed write must leave no temporary file behind).
  [[nodiscard]] std::size_t entryCount() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()));
  }

  TempFolder m_folder;
  const std::filesystem::path m_dir = m_folder.path();
};

// Sets variables for the lifetime of the object and restores the old values after.
class ScopedEnvironment {
public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (const auto& [name, old] : m_saved) {
      if (old)
        ::setenv(name.c_str(), old->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
  }

private:
  void remember(const std::string& name) {
    if (m_saved.count(name) != 0)
      return;
    const char* old = std::getenv(name.c_str());
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> m_saved;
};

// A mount table of its own (FOLIANT_MOUNT_TABLE): the root file system, through which the
// folder tree reaches every folder, and `root` as the only other volume, so that the volumes
// mounted on the machine, and the files in their trash, never show in what a test lists.
inline void useOwnMountTable(ScopedEnvironment& env, const std::filesystem::path& root) {
  std::string mountPoint;
  for (const char c : root.string()) {
    // The table's octal escapes for the characters that would split its fields.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      const char escape[] = {'\\', char('0' + ((c >> 6) & 7)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
      mountPoint += escape;
    } else {
      mountPoint += c;
    }
  }
  const std::filesystem::path table = root / ".mountinfo";
  std::ofstream(table) << "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/test-root rw\n"
                        << "2 1 8:2 / " << mountPoint << " rw,relatime shared:2 - ext4 /dev/test-volume rw\n";
  env.set("FOLIANT_MOUNT_TABLE", table.string());
}

// A home of its own: HOME and the XDG base folders point into `root`, so a test never
// touches the real user's files; its mount table is its own too.
inline void useHomeBelow(ScopedEnvironment& env, const std::filesystem::path& root) {
  useOwnMountTable(env, root);
  std::filesystem::create_directories(root / "home");
  env.set("HOME", (root / "home").string());
  env.set("XDG_CONFIG_HOME", (root / "home/.config").string());
  env.set("XDG_DATA_HOME", (root / "home/.local/share").string());
  env.set("XDG_CACHE_HOME", (root / "home/.cache").string());
  env.unset("XDG_RUNTIME_DIR");
}

// The bytes of a file (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

// Writes `bytes` as the whole file, making its folder when missing.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace foliant::test
