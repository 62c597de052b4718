#pragma once
// The outside readers that check our output come from Debian packages that
// tools/install-packages.sh installs from tools/packages.txt. A test that needs one fails
// when it is missing, naming the package: a set-up that went wrong must not pass as a run of
// skipped tests, and no test installs anything itself.

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

namespace foliant::test {

namespace detail {

inline bool listedInPackagesTxt(std::string_view package) {
  std::ifstream list(std::filesystem::path(FOLIANT_SOURCE_DIR) / "tools" / "packages.txt");
  for (std::string line; std::getline(list, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
      continue;
    const std::size_t end = line.find_first_of(" \t#", start);
    if (line.compare(start, end == std::string::npos ? std::string::npos : end - start, package) == 0)
      return true;
  }
  return false;
}

// What a package brings that the tests use: a program on PATH and, for LibreOffice's parts,
// the component library; for python3-NAME, the module NAME of Debian's Python.
inline std::string missingFromPackage(std::string_view package) {
  const std::string name(package);
  if (name.starts_with("python3-")) {
    const std::string module = name.substr(8);
    const auto import = runCommandCapturing(std::string(FOLIANT_SYSTEM_PYTHON) + " -c 'import " + module + "'");
    if (import.exitCode == 0)
      return {};
    // Python's last line says why (ModuleNotFoundError: ...).
    std::string why = import.err;
    while (!why.empty() && why.back() == '\n')
      why.pop_back();
    why.erase(0, why.find_last_of('\n') + 1);
    return std::string(FOLIANT_SYSTEM_PYTHON) + " cannot import " + module + " (" + why.substr(0, 200) + ")";
  }
  struct Part {
    std::string_view package, program, library;
  };
  static constexpr Part kParts[] = {
      {"libreoffice-calc-nogui", "soffice", "/usr/lib/libreoffice/program/libsclo.so"},
      {"libreoffice-writer-nogui", "soffice", "/usr/lib/libreoffice/program/libswlo.so"},
      {"poppler-utils", "pdftotext", ""},
      {"libxml2-utils", "xmllint", ""},
      {"emf2svg", "emf2svg-conv", ""},
      {"ghostscript", "gs", ""},
      {"dosfstools", "mkfs.vfat", ""},
      {"exfatprogs", "mkfs.exfat", ""},
      {"exfat-fuse", "mount.exfat-fuse", ""},
      {"desktop-file-utils", "desktop-file-validate", ""},
      {"dpkg-dev", "dpkg-shlibdeps", ""},
      {"libimage-exiftool-perl", "exiftool", ""},
      {"libheif-examples", "heif-enc", ""},
  };
  std::string program = name;
  std::string library;
  for (const Part& part : kParts) {
    if (part.package == package) {
      program = part.program;
      library = part.library;
    }
  }
  if (runCommandCapturing("command -v " + shellQuoted(program)).exitCode != 0)
    return "no program " + program + " on PATH";
  if (!library.empty() && !std::filesystem::exists(library))
    return "no " + library;
  return {};
}

} // namespace detail

// "" when the tools of every one of `packages` are here; else what is missing, with the
// package that brings it.
inline std::string missingTools(std::initializer_list<std::string_view> packages) {
  std::string missing;
  for (const std::string_view package : packages) {
    std::string why;
    if (!detail::listedInPackagesTxt(package))
      why = "it is not listed in tools/packages.txt, so the set-up never installs it";
    else
      why = detail::missingFromPackage(package);
    if (!why.empty())
      missing += "Debian package " + std::string(package) + " is needed: " + why +
                 ". tools/install-packages.sh installs what tools/packages.txt lists.\n";
  }
  return missing;
}

} // namespace foliant::test

// Fails the current test (returning from the function, like ASSERT_*) unless the tools of
// every named Debian package are here: FOLIANT_REQUIRE_TOOLS("python3-xlrd", "unrtf").
#define FOLIANT_REQUIRE_TOOLS(...)                                                                  \
  do {                                                                                              \
    if (const std::string foliantMissingTools = ::foliant::test::missingTools({__VA_ARGS__});       \
        !foliantMissingTools.empty())                                                               \
      GTEST_FAIL() << foliantMissingTools;                                                          \
  } while (false)
