#pragma once
// The kinds of picture a sheet can hold, numbered as the callers pass them, with the
// picture store's blip constants for each (MS-ODRAW).

#include <cstdint>

namespace foliant {

enum class TXlsPictureType : std::uint8_t { Emf = 0, Wmf = 1, Jpeg = 2, Png = 3, Dib = 4, Unknown = 5 };

struct TBlipKind {
  std::uint8_t BlipType;    // Win32 blip type of the BSE record
  std::uint16_t RecordType;  // type of the BLIP record
  std::uint16_t Instance;    // instance of the BLIP record
  bool Bitmap;               // stored as it is (else deflated with a metafile header)
};

[[nodiscard]] TBlipKind BlipKindOf(TXlsPictureType type);
// The picture type of a stored Win32 blip type (Unknown for any other).
[[nodiscard]] TXlsPictureType PictureTypeOfBlip(std::uint8_t blipType);
// Picture types outside 0-5 count as Unknown.
[[nodiscard]] TXlsPictureType PictureTypeFromIndex(int index);

} // namespace foliant
