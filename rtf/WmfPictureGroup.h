#pragma once
// The RTF picture group of a bitmap: a Windows metafile (\wmetafile8) in hexadecimal that
// holds one META_STRETCHDIB record with the device-independent bitmap.

#include "rtf/RasterImage.h"

#include <string>

namespace foliant {

inline constexpr int kMaxRTFPictureSide = 150;

// The picture as it goes into a document: unchanged when both sides are at most 150 pixels,
// otherwise each longer side cut to 150 and the picture stretched into that size.
[[nodiscard]] RasterImage FitRTFPicture(const RasterImage& picture);

// "{\sb0\li0\sl0\slmult0 {\pict\wmetafile8...}}" + CR LF for a non-empty bitmap.
[[nodiscard]] std::string WmfPictureGroup(const RasterImage& bitmap);

} // namespace foliant
