#pragma once
// The Dir Tree as an RTF document (what the rich edit holds and saves): Arial 10, the
// heading bold and underlined, folder lines bold, one paragraph per line, then an empty
// paragraph and the totals line in bold. Names are
// escaped by the RTF writer, so any name reaches the document literally.

#include "output/dirtree/DirTreeLines.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant {

[[nodiscard]] std::string DirTreeToRtf(const TDirTreeText& text, const TDirTreeLinesDone& linesDone = {});

// Written atomically; ERTFCannotCreate on failure (an existing file kept).
void SaveDirTreeRtf(const std::filesystem::path& file, const TDirTreeText& text,
                    const TDirTreeLinesDone& linesDone = {});

} // namespace foliant
