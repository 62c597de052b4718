#pragma once
// The Dir Tree as an XML document: the root element "tree2xml" with the attribute "app"
// (the program's executable path), and one element "item" per node, nested as the tree is,
// each with the attribute "text" (the node's name). The root also carries the scan's totals
// ("folders", "files"), as the other outputs end with them. Names are escaped (tabs and line breaks
// as character references, so a reader gets them back), and what no XML document may hold
// (ill-formed UTF-8, other control characters) is replaced, so the document is always
// well-formed. An empty text gives the root element alone.

#include "output/dirtree/DirTreeLines.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant {

[[nodiscard]] std::string DirTreeToXml(const TDirTreeText& text, std::string_view applicationPath);

// Written atomically; FileWriteError on failure (an existing file kept).
void SaveDirTreeXml(const std::filesystem::path& file, const TDirTreeText& text, std::string_view applicationPath,
                    const TDirTreeLinesDone& linesDone = {});

} // namespace foliant
