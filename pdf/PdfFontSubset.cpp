/*
 * Produces TrueType bytes for embedding, using HarfBuzz. SubsetTrueType keeps the requested code
 * points and glyph ids with their original glyph numbers, and returns nothing when HarfBuzz cannot
 * open or subset the face. WholeTrueType returns a single-font file as it stands. For a 'ttcf'
 * collection it copies every table of the chosen face into a face built by HarfBuzz and returns
 * that face's bytes. The deleter structs release each HarfBuzz object on every return and throw
 * path.
 */
#include "pdf/PdfFontSubset.h"

#include "pdf/EPdfError.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>
#include <vector>

namespace foliant::pdffont {
namespace {

struct BlobDeleter {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDeleter>;
using FacePtr = std::unique_ptr<hb_face_t, FaceDeleter>;

constexpr std::uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

FacePtr openFace(std::span<const std::uint8_t> fontFile, int faceIndex) {
  // The blob is read-only over the caller's bytes and copies nothing, so fontFile must outlive the
  // face. hb_face_create holds its own reference to the blob, so the local one can go on return.
  BlobPtr blob(hb_blob_create(reinterpret_cast<const char*>(fontFile.data()), static_cast<unsigned>(fontFile.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  return FacePtr(hb_face_create(blob.get(), static_cast<unsigned>(faceIndex)));
}

std::string blobBytes(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // A null data pointer gives an empty string.
  return std::string(data != nullptr ? data : "", length);
}

bool isCollection(std::span<const std::uint8_t> file) {
  return file.size() >= 4 &&
         ((std::uint32_t{file[0]} << 24) | (std::uint32_t{file[1]} << 16) | (std::uint32_t{file[2]} << 8) | file[3]) ==
             kCollectionTag;
}

} // namespace

std::optional<std::string> SubsetTrueType(std::span<const std::uint8_t> fontFile, int faceIndex,
                                          std::span<const char32_t> unicodes, std::span<const std::uint16_t> glyphs) {
  const FacePtr face = openFace(fontFile, faceIndex);
  // A face with no glyphs is taken as bytes or an index HarfBuzz could not open.
  if (hb_face_get_glyph_count(face.get()) == 0) return std::nullopt;
  const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
  if (!input) return std::nullopt;
  hb_set_t* unicodeSet = hb_subset_input_unicode_set(input.get());
  for (const char32_t u : unicodes) hb_set_add(unicodeSet, u);
  hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
  // Glyph 0 is always kept, whatever the caller asks for.
  hb_set_add(glyphSet, 0);
  for (const std::uint16_t g : glyphs) hb_set_add(glyphSet, g);
  // Retaining glyph ids keeps each glyph at its original number, so the ids the caller passed
  // still name the same glyphs in the subset.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
  const FacePtr subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return std::nullopt;
  const BlobPtr blob(hb_face_reference_blob(subset.get()));
  std::string bytes = blobBytes(blob.get());
  // An empty result is treated as a failed subset.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::string WholeTrueType(std::span<const std::uint8_t> fontFile, int faceIndex) {
  if (!isCollection(fontFile)) {
    // Fewer than 12 bytes cannot even hold the sfnt offset table.
    if (fontFile.size() < 12) throw EPdfInvalidValue("WholeTrueType: not a font file");
    return std::string(reinterpret_cast<const char*>(fontFile.data()), fontFile.size());
  }
  const FacePtr face = openFace(fontFile, faceIndex);
  const FacePtr builder(hb_face_builder_create());
  std::vector<hb_tag_t> tags(64);
  unsigned start = 0;
  for (;;) {
    unsigned count = static_cast<unsigned>(tags.size());
    // Reads up to 64 tags from start: count is set to the number written, and the return value is
    // the face's total.
    const unsigned total = hb_face_get_table_tags(face.get(), start, &count, tags.data());
    for (unsigned i = 0; i < count; ++i) {
      const BlobPtr table(hb_face_reference_table(face.get(), tags[i]));
      hb_face_builder_add_table(builder.get(), tags[i], table.get());
    }
    start += count;
    // The loop stops on an empty page or once every tag has been read.
    if (count == 0 || start >= total) break;
  }
  // No tables at all means faceIndex named no face in the collection.
  if (start == 0) throw EPdfInvalidValue("WholeTrueType: face " + std::to_string(faceIndex) + " has no tables");
  const BlobPtr blob(hb_face_reference_blob(builder.get()));
  return blobBytes(blob.get());
}

} // namespace foliant::pdffont
