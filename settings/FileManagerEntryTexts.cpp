#include "settings/FileManagerEntryTexts.h"

#include "platform/base/Utf8.h"
#include "platform/os/DesktopEntryText.h"
#include "prefs/ProductInfo.h"

namespace foliant {
namespace {

// `text` in single quotes for a POSIX shell and for GLib's shell-like parsing: a quote
// inside closes the quotes, is given escaped and opens them again.
std::string singleQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// "%" stands for itself in Nemo's and Thunar's commands only when doubled.
std::string percentDoubled(const std::string& text) {
  std::string doubled;
  for (const char c : text) {
    doubled += c;
    if (c == '%')
      doubled += '%';
  }
  return doubled;
}

// Text for XML element content.
std::string xmlText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
    case '&': escaped += "&amp;"; break;
    case '<': escaped += "&lt;"; break;
    case '>': escaped += "&gt;"; break;
    default: escaped += c; break;
    }
  }
  return escaped;
}

// The program with its switch, the way Nemo and Thunar parse their command lines.
std::string shellLikeCommand(const FileManagerEntry& entry) {
  return percentDoubled(singleQuoted(entry.executable)) + " " + entry.folderSwitch;
}

} // namespace

bool UsableInFileManagerEntries(const std::string& executable) {
  if (executable.empty() || !utf8::isValid(executable))
    return false;
  for (const char c : executable)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  return true;
}

std::string DolphinServiceMenu(const FileManagerEntry& entry) {
  // The Service type and the action's own group are how Dolphin knows a menu entry from
  // an application: nothing here offers the program to open folders.
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "Name=" + DesktopEntryString(entry.caption) + "\n"
         "MimeType=inode/directory;\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "Actions=" + entry.id + ";\n"
         "\n"
         "[Desktop Action " + entry.id + "]\n"
         "Name=" + DesktopEntryString(entry.caption) + "\n"
         "Icon=" + std::string(kProgramIconName) + "\n"
         "Exec=" + DesktopExecArgument(entry.executable) + " " + entry.folderSwitch + " %f\n";
}

std::string NemoAction(const FileManagerEntry& entry) {
  return "[Nemo Action]\n"
         "Active=true\n"
         "Name=" + DesktopEntryString(entry.caption) + "\n"
         "Comment=" + DesktopEntryString(entry.caption) + "\n"
         "Icon-Name=" + std::string(kProgramIconName) + "\n"
         "Exec=" + DesktopEntryString(shellLikeCommand(entry)) + " %F\n"
         "Quote=single\n"
         "Selection=s\n"
         "Extensions=dir;\n";
}

std::string FolderScript(const FileManagerEntry& entry) {
  return "#!/bin/sh\n"
         "# " + entry.caption + ": FoliantPro lists each chosen folder and saves the list.\n"
         "# The file manager passes the chosen items as arguments, relative to the current\n"
         "# folder; none stands for the current folder.\n"
         "[ \"$#\" -gt 0 ] || set -- \"$PWD\"\n"
         "for item in \"$@\"; do\n"
         "  case $item in\n"
         "    /*) folder=$item ;;\n"
         "    *) folder=$PWD/$item ;;\n"
         "  esac\n"
         "  if [ -d \"$folder\" ]; then\n"
         "    " + singleQuoted(entry.executable) + " " + entry.folderSwitch + " \"$folder\"\n"
         "  fi\n"
         "done\n";
}

std::string ThunarCommand(const FileManagerEntry& entry) { return shellLikeCommand(entry) + " %f"; }

std::string ThunarAction(const FileManagerEntry& entry) {
  // Only elements that every Thunar knows: an unknown one makes it refuse the whole file.
  return "<action>\n"
         "\t<icon>" + std::string(kProgramIconName) + "</icon>\n"
         "\t<name>" + xmlText(entry.caption) + "</name>\n"
         "\t<unique-id>" + xmlText(entry.id) + "</unique-id>\n"
         "\t<command>" + xmlText(ThunarCommand(entry)) + "</command>\n"
         "\t<description>" + xmlText(entry.caption) + "</description>\n"
         "\t<patterns>*</patterns>\n"
         "\t<directories/>\n"
         "</action>\n";
}

} // namespace foliant
