#pragma once
// An image XObject: 8-bit samples, indexed through a 256-entry palette or RGB (deflated),
// or a JPEG picture kept as encoded (DCTDecode).

#include "pdf/TPdfStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace foliant {

class TPdfBitmap;
class TPdfDocument;

class TPdfImage final : public TPdfXObject {
public:
  TPdfImage(const TPdfObjectMgr* objectMgr, int width, int height);

  // Palette bitmaps (1, 4, 8 bits) become indexed images of one byte a pixel; the others
  // RGB. A transparent colour of an RGB image becomes a colour-key /Mask. With the
  // document's forced JPEG quality the picture is stored as JPEG instead.
  static std::unique_ptr<TPdfImage> FromBitmap(TPdfDocument& doc, const TPdfBitmap& bitmap);
  // An encoded JPEG picture, stored as it is (or re-encoded at the forced quality).
  static std::unique_ptr<TPdfImage> FromJpeg(TPdfDocument& doc, std::string jpeg);
  // RGB samples of the bitmap encoded as JPEG at `quality`.
  static std::unique_ptr<TPdfImage> FromBitmapAsJpeg(TPdfDocument& doc, const TPdfBitmap& bitmap, int quality);

  [[nodiscard]] int PixelWidth() const { return m_width; }
  [[nodiscard]] int PixelHeight() const { return m_height; }
  // All zero unless the document's image cache stored its bitmap hash here.
  std::array<std::uint8_t, 16> Hash{};

private:
  void writeIndexed(const TPdfBitmap& bitmap);
  void writeRgb(const TPdfBitmap& bitmap);
  void setJpegData(std::string jpeg, int components);

  int m_width;
  int m_height;
};

} // namespace foliant
