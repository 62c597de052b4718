#pragma once
// Locales a test needs whether or not the machine has them installed: the ones it lacks are
// compiled by localedef from the locale sources of Debian's "locales" into the build tree
// (made once, then kept for the next tests) and found through LOCPATH while the object
// lives. Nothing is installed on the system.
//
//   test::CompiledLocales locales({"es_BO.UTF-8"});
//   ASSERT_EQ(locales.missing(), "");

#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <locale.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace foliant::test {

class CompiledLocales {
public:
  // `names` as the environment names them ("es_BO.UTF-8"; the charset UTF-8 when none).
  explicit CompiledLocales(std::initializer_list<std::string_view> names)
      : m_folder(std::filesystem::path(FOLIANT_BINARY_DIR) / "test-output" / "locales") {
    std::vector<std::string> made;
    for (const std::string_view name : names)
      if (!loads(name) && !std::filesystem::exists(m_folder / name))
        made.emplace_back(name);
    if (!made.empty())
      make(made);
    // The C library remembers a locale it did not find under a search path: the path is
    // named only once every locale is in its folder.
    m_environment.set("LOCPATH", m_folder.string());
    for (const std::string_view name : names)
      if (!loads(name))
        m_missing += std::string(name) + " ";
    if (!m_missing.empty())
      m_missing += "could not be made: " + m_localedefSaid;
  }

  // "" when every named locale loads; else which do not and what localedef said.
  [[nodiscard]] const std::string& missing() const { return m_missing; }
  // Put before a shell command, so that it sees the same locales.
  [[nodiscard]] std::string shellPrefix() const { return "LOCPATH=" + shellQuoted(m_folder) + " "; }

  static bool loads(std::string_view name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, std::string(name).c_str(), locale_t{});
    if (locale == locale_t{})
      return false;
    ::freelocale(locale);
    return true;
  }

private:
  // All at once, each made aside and moved in whole: tests running at the same time never
  // see half of one.
  void make(const std::vector<std::string>& names) {
    const std::filesystem::path aside = m_folder / ("making-" + std::to_string(::getpid()));
    std::filesystem::create_directories(aside);
    std::string command;
    for (const std::string& name : names) {
      const std::size_t dot = name.find('.');
      const std::string source = name.substr(0, dot);
      const std::string charset = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
      command += "localedef -i " + shellQuoted(source) + " -f " + shellQuoted(charset) + " " +
                 shellQuoted(aside / name) + " & ";
    }
    m_localedefSaid = runCommandCapturing(command + "wait").err;
    std::error_code ignored;
    for (const std::string& name : names)
      std::filesystem::rename(aside / name, m_folder / name, ignored);
    std::filesystem::remove_all(aside, ignored);
  }

  std::filesystem::path m_folder;
  ScopedEnvironment m_environment;
  std::string m_localedefSaid;
  std::string m_missing;
};

} // namespace foliant::test
