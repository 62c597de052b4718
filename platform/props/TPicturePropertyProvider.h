#pragma once
// Picture properties of image files (image/* by name): EXIF tags through Exiv2 (a photo
// key's property id is its EXIF tag number), pixel size and bit depth from the header.
// A JPEG is read once: its first bytes serve the header and Exiv2 from memory.

#include "platform/props/IPropertyProvider.h"

namespace foliant {

class TPicturePropertyProvider : public IPropertyProvider {
public:
  TPicturePropertyProvider();
  [[nodiscard]] std::string_view name() const override { return "pictures"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override;
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;

  // EXIF lives in the APP1 segment (at most 64 KiB) before the image data.
  static constexpr std::size_t kHeadBytes = 256 * 1024;
};

} // namespace foliant
