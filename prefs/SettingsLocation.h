#pragma once
// Where the settings file "FoliantPro.xml" lives.

#include <filesystem>
#include <string_view>

namespace foliant {

inline constexpr std::string_view kSettingsFileName = "FoliantPro.xml";

// Beside the executable when a writable "FoliantPro.xml" is already there (a portable
// installation); otherwise $XDG_CONFIG_HOME/FoliantPro/FoliantPro.xml. Creates nothing.
[[nodiscard]] std::filesystem::path settingsFilePath(const std::filesystem::path& executableFolder);

} // namespace foliant
