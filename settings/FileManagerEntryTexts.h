#pragma once
// The texts of the file managers' own menu entries for folders, one per format. Each
// entry adds an item to the right-click menu of folders and nothing else: none registers
// a program for a MIME type, so opening a folder anywhere still opens it as before.
//
// In every format the chosen folder reaches the program as one argument of its own: the
// file manager puts it into the command with the quoting that its own parsing undoes
// (a field code, a quoted token or a script argument), never as text of a command that
// this program builds. The program's path is quoted by the same rules.

#include <string>

namespace foliant {

// One entry: what the menu shows and what it starts.
struct FileManagerEntry {
  std::string id;          // a file name without spaces, and Thunar's unique id
  std::string caption;     // the menu item
  std::string executable;  // the program's full path
  std::string folderSwitch;  // "/n" or "/y"
};

// The program's path can stand in the entries: valid UTF-8 (desktop entries and XML
// are text) without control characters.
[[nodiscard]] bool UsableInFileManagerEntries(const std::string& executable);

// Dolphin's service menu (kio/servicemenus/ID.desktop): an action for folders whose Exec
// takes the folder as "%f".
[[nodiscard]] std::string DolphinServiceMenu(const FileManagerEntry& entry);

// Nemo's action (nemo/actions/ID.nemo_action): for one selected folder; Nemo puts the
// folder in single quotes ("Quote=single") where "%F" stands, and parses the line as a
// shell would, without running one.
[[nodiscard]] std::string NemoAction(const FileManagerEntry& entry);

// A script for Nautilus (nautilus/scripts/CAPTION) and Caja (caja/scripts/CAPTION), which
// run it with the chosen items as arguments, relative to the current folder; without
// any, the current folder is the one to list. Items that are no folders are left out.
[[nodiscard]] std::string FolderScript(const FileManagerEntry& entry);

// Thunar's custom action: its <command> (Thunar replaces "%f" by the quoted folder and
// parses the line as a shell would, without running one) and the whole <action> element.
[[nodiscard]] std::string ThunarCommand(const FileManagerEntry& entry);
[[nodiscard]] std::string ThunarAction(const FileManagerEntry& entry);

} // namespace foliant
