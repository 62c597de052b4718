#pragma once
// A settings file in which every column of the music and document check lists is ticked,
// for runs of the real program that must read those properties of what they list.

#include <filesystem>
#include <fstream>
#include <utility>

namespace foliant::test {

inline void writeSettingsWithMusicAndDocumentColumns(const std::filesystem::path& settingsFile) {
  std::filesystem::create_directories(settingsFile.parent_path());
  std::ofstream out(settingsFile, std::ios::trunc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><Form1>";
  for (const auto& [list, count] : {std::pair{"clbAudio", 14}, std::pair{"clbDocuments", 7}}) {
    out << "<" << list << "><Count>" << count << "</Count>";
    for (int i = 0; i < count; ++i) out << "<Item" << i << ">1</Item" << i << ">";
    out << "</" << list << ">";
  }
  out << "</Form1></Configuration>\n";
}

} // namespace foliant::test
