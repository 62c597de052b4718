// External objects by name, and the image cache that stores each distinct bitmap once.
#include "pdf/TPdfDocument.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfBitmap.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfImage.h"
#include "pdf/TPdfXref.h"

#include <zlib.h>

#include <cstring>

namespace foliant {
namespace {

// Four 32-bit words updated block by block: an additive checksum, a rotating XOR hash,
// CRC-32 and Adler-32. Equal bitmaps give equal hashes; the pixel size is checked too.
class BitmapHash {
public:
  // The seed repeats the low byte of bitsPerPixel in all four bytes, e.g. 24 gives 0x18181818, so
  // identical bytes at another depth hash differently.
  explicit BitmapHash(int bitsPerPixel) {
    const std::uint32_t seed = static_cast<std::uint32_t>(bitsPerPixel) * 0x01010101u;
    m_words = {seed, seed, seed, seed};
  }

  void Add(const std::uint8_t* p, std::size_t n) {
    // s1 sums the block as little-endian 32-bit words and s2 sums the running s1; leftover bytes
    // are packed into one more word. For bytes 01 02 03 04 05, s1 ends at 0x04030206 and s2 at
    // 0x04030201.
    std::uint32_t s1 = 0, s2 = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      s1 += p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (static_cast<std::uint32_t>(p[i + 3]) << 24);
      s2 += s1;
    }
    std::uint32_t tail = 0;
    for (std::size_t k = 0; i + k < n; ++k) tail |= static_cast<std::uint32_t>(p[i + k]) << (8 * k);
    s1 += tail;
    // Words 0 and 1 are folded per call, so they depend on how data is split into calls, while
    // words 2 and 3 carry zlib's CRC-32 and Adler-32 on from their previous values.
    m_words[0] ^= ((s2 + s1) << 16) ^ s1;
    std::uint32_t rotating = 0;
    for (std::size_t k = 0; k < n; ++k) rotating = ((rotating << 2) | (rotating >> 30)) ^ p[k];
    m_words[1] ^= rotating;
    m_words[2] = static_cast<std::uint32_t>(crc32(m_words[2], p, static_cast<uInt>(n)));
    m_words[3] = static_cast<std::uint32_t>(adler32(m_words[3], p, static_cast<uInt>(n)));
  }

  [[nodiscard]] std::array<std::uint8_t, 16> Bytes() const {
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(m_words[i / 4] >> (8 * (i % 4)));
    return out;
  }

private:
  std::array<std::uint32_t, 4> m_words{};
};

// Feeds, in order, each palette entry's low three bytes plus a zero byte, each row of Stride
// bytes, then for a transparent colour a leading 1 and its four bytes; changing this order changes
// every key.
std::array<std::uint8_t, 16> hashOf(const TPdfBitmap& bitmap) {
  BitmapHash hash(bitmap.BitsPerPixel());
  for (const std::uint32_t entry : bitmap.Palette) {
    const std::uint8_t quad[4] = {static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(entry >> 8),
                                  static_cast<std::uint8_t>(entry >> 16), 0};
    hash.Add(quad, 4);
  }
  const auto& bits = bitmap.Bits();
  for (std::size_t row = 0; row < bits.size(); row += bitmap.Stride()) hash.Add(bits.data() + row, bitmap.Stride());
  // A transparent colour changes the image written, so it belongs to the key.
  if (bitmap.TransparentColor) {
    const auto c = static_cast<std::uint32_t>(*bitmap.TransparentColor);
    const std::uint8_t key[5] = {1, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
    hash.Add(key, 5);
  }
  return hash.Bytes();
}

// The key is the 16 hash bytes, then width and height as little-endian 32-bit values, e.g. width
// 300 adds 2C 01 00 00, so equal pixels at another size never match.
std::array<std::uint8_t, 24> cacheKey(const std::array<std::uint8_t, 16>& hash, int width, int height) {
  std::array<std::uint8_t, 24> key{};
  std::memcpy(key.data(), hash.data(), 16);
  for (int i = 0; i < 4; ++i) {
    key[16 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
    key[20 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
  }
  return key;
}

bool allZero(const std::array<std::uint8_t, 16>& hash) {
  for (const auto b : hash)
    if (b != 0) return false;
  return true;
}

} // namespace

TPdfXObject& TPdfDocument::AddXObject(std::string_view name, std::unique_ptr<TPdfXObject> xobject) {
  const std::string key(name);
  if (m_xobjects.contains(key)) throw EPdfInvalidValue("AddXObject: dup name " + key);
  if (!xobject || xobject->Attributes().TypeName() != "XObject" || !xobject->Attributes().HasKey("Subtype"))
    throw EPdfInvalidValue("AddXObject: invalid TPdfImage " + key);
  TPdfXObject* x = m_xref->Add(std::move(xobject));
  x->Attributes().AddName("Name", key);
  m_xobjects.emplace(key, TPdfXObjectEntry{key, x->ObjectNumber()});
  // Images with an all-zero hash are left out of the cache; emplace keeps the first name when two
  // images share a key.
  if (auto* image = dynamic_cast<TPdfImage*>(x); image != nullptr && !allZero(image->Hash))
    m_imagesByHash.emplace(cacheKey(image->Hash, image->PixelWidth(), image->PixelHeight()), key);
  return *x;
}

const TPdfXObjectEntry* TPdfDocument::GetXObject(std::string_view name) const {
  const auto it = m_xobjects.find(std::string(name));
  return it != m_xobjects.end() ? &it->second : nullptr;
}

std::string TPdfDocument::GetXObjectImageName(const std::array<std::uint8_t, 16>& hash, int width, int height) const {
  // All-zero hashes are never stored, so they are not looked up; an empty name means no cached
  // image.
  if (allZero(hash)) return {};
  const auto it = m_imagesByHash.find(cacheKey(hash, width, height));
  return it != m_imagesByHash.end() ? it->second : std::string();
}

std::string TPdfDocument::CachedImageXObject(const TPdfBitmap& bitmap, const std::optional<TPdfBox>& destBox,
                                             const std::optional<TPdfBox>& clipBox) {
  std::array<std::uint8_t, 16> hash{};
  std::string name;
  // With reuse forced off, the hash stays all zero, so the lookup is skipped and AddXObject keeps
  // the new image out of the cache.
  if (!m_forceNoBitmapReuse) {
    hash = hashOf(bitmap);
    name = GetXObjectImageName(hash, bitmap.Width(), bitmap.Height());
  }
  if (name.empty()) {
    std::unique_ptr<TPdfImage> image = TPdfImage::FromBitmap(*this, bitmap);
    image->Hash = hash;
    // Names count up from the current xobject count past names in use: with 3 xobjects and PdfImg3
    // taken, the image becomes PdfImg4.
    std::size_t n = m_xobjects.size();
    do {
      name = "PdfImg" + std::to_string(n++);
    } while (m_xobjects.contains(name));
    AddXObject(name, std::move(image));
  }
  // Without destBox the image is only registered; a clip box with zero or negative width or height
  // falls back to an unclipped draw.
  if (destBox) {
    if (clipBox && clipBox->Width > 0 && clipBox->Height > 0)
      m_canvas->DrawXObjectClipped(destBox->X, destBox->Y, destBox->Width, destBox->Height, clipBox->X, clipBox->Y,
                                   clipBox->Width, clipBox->Height, name);
    else
      m_canvas->DrawXObject(destBox->X, destBox->Y, destBox->Width, destBox->Height, name);
  }
  return name;
}

} // namespace foliant
