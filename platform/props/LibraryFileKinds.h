#pragma once
// The kinds of file the property libraries read, decided by MIME type (from the name) so
// that the program knows which files need them without loading them.

#include <string_view>

#include "platform/props/TPropertyFile.h"

namespace foliant::filekind {

enum class Document { None, Ole, Ooxml, Odf, Pdf };

[[nodiscard]] bool isMusic(const TPropertyFile& file);
[[nodiscard]] bool isVideo(const TPropertyFile& file);
[[nodiscard]] bool isPicture(const TPropertyFile& file);
// The document kind of a regular file; None for anything else.
[[nodiscard]] Document documentKind(const TPropertyFile& file);

} // namespace foliant::filekind
