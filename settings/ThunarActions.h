#pragma once
// Thunar's custom actions: one file (Thunar/uca.xml in the user's configuration folder)
// holds all of them, the user's own among ours. Ours are added and removed as text, so
// that every other byte of the file stays as it was; a file that is no actions list is
// left alone.

#include <filesystem>
#include <optional>
#include <string>

namespace foliant {

class ThunarActions {
public:
  // `file`: the user's uca.xml; `defaults`: the list Thunar shows while the user has none
  // (the first Thunar/uca.xml of the XDG configuration folders), or empty.
  ThunarActions(std::filesystem::path file, std::filesystem::path defaults);

  [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

  // The <command> of the action with this unique id; nothing when the file or the action
  // is missing.
  [[nodiscard]] std::optional<std::string> command(const std::string& id) const;

  // Adds `actionText` (an <action> element, ThunarAction()) in place of an action with the
  // same id. A missing file starts as a copy of the defaults, so the user keeps the actions
  // Thunar showed. False (the file unchanged) when it cannot be read as an actions list or
  // written.
  bool add(const std::string& id, const std::string& actionText) const;

  // Removes the action with this unique id; true when it is gone (also when there was
  // none). A file that holds nothing but the defaults afterwards is removed when
  // `removeIfOnlyDefaults` says that this program made it.
  bool remove(const std::string& id, bool removeIfOnlyDefaults) const;

private:
  [[nodiscard]] std::optional<std::string> defaultsText() const;

  std::filesystem::path m_file;
  std::filesystem::path m_defaults;
};

} // namespace foliant
