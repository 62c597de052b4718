#pragma once
// The Dir Tree's lines as formatted text for the report pages (what the rich edit shows).

#include "output/dirtree/DirTreeLines.h"
#include "report/TRichTextDocument.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace foliant {

// `linesMade`, when given, hears every few thousand lines how many are made.
[[nodiscard]] TRichTextDocument DirTreeToRichText(const TDirTreeText& text,
                                                  const TDirTreeLinesDone& linesMade = {});

} // namespace foliant
