#pragma once
// The kinds of file the property libraries read, decided by MIME type (from the name), and
// the keys each kind's reader gives, so that the program knows which files and columns need
// the libraries without loading them.

#include <string_view>

#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"

namespace foliant::filekind {

enum class Document { None, Ole, Ooxml, Odf, Pdf };

[[nodiscard]] bool isMusic(const TPropertyFile& file);
[[nodiscard]] bool isVideo(const TPropertyFile& file);
[[nodiscard]] bool isPicture(const TPropertyFile& file);
// The document kind of a regular file; None for anything else.
[[nodiscard]] Document documentKind(const TPropertyFile& file);

// The keys the music, video, picture and document readers fill.
[[nodiscard]] bool isMusicKey(const TPropertyKey& key);
[[nodiscard]] bool isVideoKey(const TPropertyKey& key);
[[nodiscard]] bool isPictureKey(const TPropertyKey& key);
[[nodiscard]] bool isDocumentKey(const TPropertyKey& key);

} // namespace foliant::filekind
