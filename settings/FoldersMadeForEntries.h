#pragma once
// The folders (and Thunar's actions file) that the file-manager entries needed and this
// program made, noted in a small record file, so that removing the entries takes them
// away again, and never a folder that the user or a file manager made. The record lives in
// its own folder (made and noted like the others), and goes when nothing is left to note.

#include <filesystem>
#include <set>

namespace foliant {

class FoldersMadeForEntries {
public:
  explicit FoldersMadeForEntries(std::filesystem::path recordFile);

  // Makes `folder` with the parents it lacks and notes each one made. False when it cannot
  // be made.
  bool makeFolder(const std::filesystem::path& folder);
  // Notes a file that this program made.
  void noteMade(const std::filesystem::path& file);
  [[nodiscard]] bool made(const std::filesystem::path& path) const;
  // Forgets a path (a file removed, or one left to the user).
  void forget(const std::filesystem::path& path);

  // Removes the noted folders that are empty now (the deepest first) and forgets them and
  // whatever is gone; the record and its folder go once nothing else is noted.
  void removeEmptyFolders();

private:
  void load();
  void save() const;
  [[nodiscard]] bool madeForTheRecord(const std::filesystem::path& path) const;

  std::filesystem::path m_recordFile;
  std::set<std::filesystem::path> m_made;
};

} // namespace foliant
