#pragma once
// The length of an Ogg Theora video (a film named .ogg, read as music by its name): its frame
// rate from the stream's identification header, its frame count from the granule position of
// its last page.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant::ogg {

// Seconds of the Theora stream whose first page begins `head`, its last page lying in `tail`
// (the file's last bytes, one page's worth at least: 64 KiB); nullopt when `head` begins no
// Theora stream or `tail` holds no page of it that says where it ends.
[[nodiscard]] std::optional<double> theoraSeconds(std::string_view head, std::string_view tail);

// Bytes of the file's end to read for `tail`: an Ogg page is at most this long.
inline constexpr std::size_t kLastPageBytes = 65'307;

} // namespace foliant::ogg
