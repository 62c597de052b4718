#pragma once
// The Dir Tree's lines as formatted text for the report pages (what the rich edit shows).

#include "output/dirtree/DirTreeLines.h"
#include "report/TRichTextDocument.h"

#include <string_view>

namespace foliant {

[[nodiscard]] TRichTextDocument DirTreeToRichText(const TDirTreeText& text);

} // namespace foliant
