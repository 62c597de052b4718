#pragma once
// What a HEIF, HEIC or AVIF picture (an ISO media file of image items) says of its primary
// image: its pixel size, and where its EXIF item lies, read from the "meta" box's item
// tables. A photo cut into tiles (a grid item) is sized as a whole, not by its first tile.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

struct THeifItems {
  std::uint32_t width = 0;   // the primary item's spatial extent; 0 when it has none
  std::uint32_t height = 0;
  std::string_view exif;     // the EXIF item's TIFF bytes (byte order mark on), inside `file`

  // Reads the item tables of `file` (the whole file, or its start where the tables lie);
  // nullopt when it holds no "meta" box of items.
  [[nodiscard]] static std::optional<THeifItems> parse(std::string_view file);
};

} // namespace foliant
