/*
 * Maps between picture types, the picture store's blip type numbers and the integers callers pass.
 * BlipKindOf and PictureTypeOfBlip agree on the five known types.
 */
#include "xlsAdapter/drawing/picture/PictureType.h"

namespace foliant {

TBlipKind BlipKindOf(TXlsPictureType type) {
  switch (type) {
    case TXlsPictureType::Emf:
      return {2, 0xF01A, 0x3D4, false};
    case TXlsPictureType::Wmf:
      return {3, 0xF01B, 0x216, false};
    case TXlsPictureType::Jpeg:
      return {5, 0xF01D, 0x46A, true};
    case TXlsPictureType::Png:
      return {6, 0xF01E, 0x6E0, true};
    case TXlsPictureType::Dib:
      return {7, 0xF01F, 0x7A8, true};
    case TXlsPictureType::Unknown:
      break;
  }
  // Unknown and any value outside the enum get this fallback, which is not a bitmap kind and which
  // PictureTypeOfBlip reads back as Unknown.
  return {1, 0xF019, 0, false};
}

TXlsPictureType PictureTypeOfBlip(std::uint8_t blipType) {
  switch (blipType) {
    case 2:
      return TXlsPictureType::Emf;
    case 3:
      return TXlsPictureType::Wmf;
    case 5:
      return TXlsPictureType::Jpeg;
    case 6:
      return TXlsPictureType::Png;
    case 7:
      return TXlsPictureType::Dib;
    default:
      return TXlsPictureType::Unknown;
  }
}

TXlsPictureType PictureTypeFromIndex(int index) {
  // Index 5 is Unknown itself.
  return index >= 0 && index <= 5 ? static_cast<TXlsPictureType>(index) : TXlsPictureType::Unknown;
}

} // namespace foliant
