/*
 * Holds the table of special-folder names and their ids, which is searched from the top in either
 * direction, and the first matching row wins.
 */
#include "app/core/SpecialFolders.h"

namespace foliant {

// The name in row 24 ends in a blank, so only a name with that same blank finds it. Ids 51 and 52
// have no row, so SpecialFolderName(51) gives "InValid", while SpecialFolderName(53) gives
// "[InValid]".
const std::array<R_SF, 52> SpecialFolderTable {{
    {"[File System Folder]", 0},
    {"[Recycle Bin]", 1},
    {"[Control Panel]", 2},
    {"[Desktop]", 3},
    {"[Desktop Directory]", 4},
    {"[Computer]", 5},
    {"[Fonts]", 6},
    {"[Net Hood]", 7},
    {"[Network]", 8},
    {"[Personal]", 9},
    {"[Printers]", 10},
    {"[Programs]", 11},
    {"[Recent]", 12},
    {"[Send To]", 13},
    {"[Start Menu]", 14},
    {"[StartUp]", 15},
    {"[Templates]", 16},
    {"[Favorites]", 17},
    {"[Start Menu All Users]", 18},
    {"[StartUp All Users]", 19},
    {"[Desktop All Users]", 20},
    {"[AppData]", 21},
    {"[Printhood]", 22},
    {"[Favorites All Users]", 23},
    {"[Temporary Internet Files] ", 24},
    {"[Cookies]", 25},
    {"[History]", 26},
    {"[Programs All Users]", 27},
    {"[Startup Alt]", 28},
    {"[AppData All Users]", 29},
    {"[Documents All Users]", 30},
    {"[Internet]", 31},
    {"[App Data Local]", 32},
    {"[My Pictures]", 33},
    {"[Program Files]", 34},
    {"[System]", 35},
    {"[Common Program Files]", 36},
    {"[Windows]", 37},
    {"[Program Files 32bit]", 38},
    {"[Program Files Common 32bit]", 39},
    {"[System x86]", 40},
    {"[My Music]", 41},
    {"[My Videos]", 42},
    {"[Libraries]", 43},
    {"[Documents]", 44},
    {"[Pictures]", 45},
    {"[Music]", 46},
    {"[Videos]", 47},
    {"[Library Folder]", 48},
    {"[User Profile]", 49},
    {"[Home Group]", 50},
    {"[InValid]", 53},
}};

std::string SpecialFolderName(int id) {
  for (const R_SF& row : SpecialFolderTable)
    if (row.Id == id)
      return std::string(row.Name);
  return "InValid";
}

// "[InValid]" and a name that matches no row both give 53.
int SpecialFolderId(std::string_view name) {
  for (const R_SF& row : SpecialFolderTable)
    if (row.Name == name)
      return row.Id;
  return kInvalidSpecialFolder;
}

} // namespace foliant
