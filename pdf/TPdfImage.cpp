/*
 * Builds image XObjects from a bitmap or from encoded JPEG bytes. FromBitmap picks one of three
 * paths: the forced-JPEG path, a palette path or an RGB path. Each path puts the sample rows into
 * the stream's writer and the colour space and size into its attributes. Both JPEG paths end in
 * setJpegData, which sets the DCTDecode filter so the stream writes the bytes as they are. The
 * document's ForceJPEGCompression value is both the switch (above zero) and the JPEG quality.
 */
#include "pdf/TPdfImage.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfJpeg.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfBitmap.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfValues.h"
#include "pdf/TPdfXref.h"

namespace foliant {
namespace {

// Packs the pixels row after row at three bytes each, which is the layout EncodeJpegRgb receives;
// a 2 x 1 bitmap gives 6 bytes.
std::vector<std::uint8_t> rgbSamples(const TPdfBitmap& bitmap) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()) * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x, out += 3) bitmap.RgbAt(row, x, out);
  }
  return rgb;
}

} // namespace

TPdfImage::TPdfImage(const TPdfObjectMgr* objectMgr, int width, int height)
    : TPdfXObject(objectMgr, true), m_width(width), m_height(height) {
  Attributes().AddName("Type", "XObject");
  Attributes().AddName("Subtype", "Image");
}

std::unique_ptr<TPdfImage> TPdfImage::FromBitmap(TPdfDocument& doc, const TPdfBitmap& bitmap) {
  // With a forced quality every bitmap takes the JPEG path, so no palette and no colour-key /Mask
  // are written for it.
  if (doc.ForceJPEGCompression() > 0) return FromBitmapAsJpeg(doc, bitmap, doc.ForceJPEGCompression());
  auto image = std::make_unique<TPdfImage>(&doc.Xref(), bitmap.Width(), bitmap.Height());
  if (bitmap.IsIndexed())
    image->writeIndexed(bitmap);
  else
    image->writeRgb(bitmap);
  TPdfDictionary& d = image->Attributes();
  d.AddNumber("Width", bitmap.Width());
  d.AddNumber("Height", bitmap.Height());
  // Both write paths store one byte per sample (a palette index or one colour channel), so 8 fits
  // either case.
  d.AddNumber("BitsPerComponent", 8);
  return image;
}

void TPdfImage::writeIndexed(const TPdfBitmap& bitmap) {
  // An index must fit in one byte, so a palette with no entries or with more than 256 entries is
  // rejected.
  if (bitmap.Palette.empty() || bitmap.Palette.size() > 256) throw EPdfInvalidValue("TPdfImage");
  // 256 entries, the missing ones black; written as a string of binary bytes.
  std::string palette(256 * 3, '\0');
  for (std::size_t i = 0; i < bitmap.Palette.size(); ++i) {
    // Bits 16 to 23 of the entry become red, 8 to 15 green and 0 to 7 blue; 0x336699 gives the
    // bytes 33 66 99.
    palette[i * 3] = static_cast<char>(bitmap.Palette[i] >> 16);
    palette[i * 3 + 1] = static_cast<char>(bitmap.Palette[i] >> 8);
    palette[i * 3 + 2] = static_cast<char>(bitmap.Palette[i]);
  }
  auto space = std::make_unique<TPdfArray>();
  space->AddItem(std::make_unique<TPdfName>("Indexed"));
  space->AddItem(std::make_unique<TPdfName>("DeviceRGB"));
  // The highest index is always 255 because the table always holds 256 entries.
  space->AddItem(std::make_unique<TPdfNumber>(255));
  space->AddItem(std::make_unique<TPdfHexString>(palette));
  Attributes().AddItem("ColorSpace", std::move(space));
  // One row buffer is reused for every row, and each row is appended to the stream as soon as it
  // is filled.
  std::string row(static_cast<std::size_t>(bitmap.Width()), '\0');
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(bitmap.IndexAt(src, x));
    Writer().Add(row);
  }
}

void TPdfImage::writeRgb(const TPdfBitmap& bitmap) {
  Attributes().AddName("ColorSpace", "DeviceRGB");
  std::string row(static_cast<std::size_t>(bitmap.Width()) * 3, '\0');
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x)
      bitmap.RgbAt(src, x, reinterpret_cast<std::uint8_t*>(row.data()) + static_cast<std::size_t>(x) * 3);
    Writer().Add(row);
  }
  // Each colour's minimum equals its maximum, so only pixels of exactly that colour are left
  // unpainted.
  if (bitmap.TransparentColor) {
    const TColor c = *bitmap.TransparentColor;
    Attributes().AddItem("Mask", TPdfArray::FromInts({redOf(c), redOf(c), greenOf(c), greenOf(c), blueOf(c), blueOf(c)}));
  }
}

void TPdfImage::setJpegData(std::string jpeg, int components) {
  // Only 1, 3 or 4 arrive from FromJpeg; 3 and any other value give DeviceRGB.
  Attributes().AddName("ColorSpace", components == 1 ? "DeviceGray" : components == 4 ? "DeviceCMYK" : "DeviceRGB");
  Attributes().AddNumber("Width", m_width);
  Attributes().AddNumber("Height", m_height);
  Attributes().AddNumber("BitsPerComponent", 8);
  // A filter other than FlateDecode makes the stream write the bytes without deflating them.
  SetFilter("DCTDecode");
  Writer().Add(jpeg);
}

std::unique_ptr<TPdfImage> TPdfImage::FromJpeg(TPdfDocument& doc, std::string jpeg) {
  TPdfJpegInfo info;
  if (doc.ForceJPEGCompression() > 0) {
    // Decoding fills `info` with the picture size. The re-encoded picture is always RGB, so the
    // component count becomes 3 whatever the source had.
    const std::vector<std::uint8_t> rgb = DecodeJpegRgb(jpeg, info);
    jpeg = EncodeJpegRgb(info.Width, info.Height, rgb, doc.ForceJPEGCompression());
    info.Components = 3;
  } else {
    info = ReadJpegInfo(jpeg);
  }
  // Only gray, RGB and CMYK map to a colour space; a 2-component JPEG, for example, raises
  // EPdfInvalidValue.
  if (info.Components != 1 && info.Components != 3 && info.Components != 4)
    throw EPdfInvalidValue("JPEG picture: " + std::to_string(info.Components) + " colour components");
  auto image = std::make_unique<TPdfImage>(&doc.Xref(), info.Width, info.Height);
  image->setJpegData(std::move(jpeg), info.Components);
  return image;
}

std::unique_ptr<TPdfImage> TPdfImage::FromBitmapAsJpeg(TPdfDocument& doc, const TPdfBitmap& bitmap, int quality) {
  auto image = std::make_unique<TPdfImage>(&doc.Xref(), bitmap.Width(), bitmap.Height());
  image->setJpegData(EncodeJpegRgb(bitmap.Width(), bitmap.Height(), rgbSamples(bitmap), quality), 3);
  return image;
}

} // namespace foliant
