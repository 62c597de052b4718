#pragma once
// The program's name, version and maker as its windows and outputs show them.

#include <string>
#include <string_view>

namespace foliant {

inline constexpr std::string_view kProductName = "FoliantPro";
inline constexpr std::string_view ProgramVersion = "2.1";
// The program's icon in the icon theme, its executable and its desktop entry's id (without
// ".desktop"): the launcher, the desktop shortcut and the file managers' entries name it.
inline constexpr std::string_view kProgramIconName = "foliantpro";
// One line on what the program does: the shortcuts' comment.
inline constexpr std::string_view kProductSummary = "List a folder's files and print or export the list";
// The rest of the installed launcher's keys (resources/desktop/foliantpro.desktop), which
// a shortcut in the menu's folder repeats.
inline constexpr std::string_view kProductGenericName = "File List Printer";
inline constexpr std::string_view kProgramCategories = "Utility;FileTools;";
inline constexpr std::string_view kProgramKeywords = "file;folder;directory;list;print;export;csv;pdf;xls;";
inline constexpr std::string_view kMakerShortName = "Northvale";
// The maker's home page: the default footer of the outputs and the About box's link.
inline constexpr std::string_view kMakerHomePage = "https://www.northvale.example/foliantpro";

// "FoliantPro V2.1  -  Northvale": the About box splits it at the hyphen.
[[nodiscard]] inline std::string mainWindowCaption() {
  return std::string(kProductName) + " V" + std::string(ProgramVersion) + "  -  " + std::string(kMakerShortName);
}

} // namespace foliant
