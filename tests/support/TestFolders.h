#pragma once
// Test helpers: a private temporary folder and environment variables that are put back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace foliant::test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "foliant-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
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

// A home of its own: HOME and the XDG base folders point into `root`, so a test never
// touches the real user's files.
inline void useHomeBelow(ScopedEnvironment& env, const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "home");
  env.set("HOME", (root / "home").string());
  env.set("XDG_CONFIG_HOME", (root / "home/.config").string());
  env.set("XDG_DATA_HOME", (root / "home/.local/share").string());
  env.set("XDG_CACHE_HOME", (root / "home/.cache").string());
  env.unset("XDG_RUNTIME_DIR");
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace foliant::test
