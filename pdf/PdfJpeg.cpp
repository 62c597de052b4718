/*
 * Wraps libjpeg for in-memory JPEG data: ReadJpegInfo parses only the header, DecodeJpegRgb reads
 * the header and then decodes into one top-down RGB buffer, and EncodeJpegRgb compresses such a
 * buffer into a string. Each libjpeg call sequence runs in a helper that sets its own setjmp
 * point. A fatal library error goes through ErrorManager's error_exit and a longjmp back to that
 * helper, which destroys the libjpeg object and returns false. The public functions then turn
 * false into an exception carrying the message libjpeg formatted.
 */
#include "pdf/PdfJpeg.h"

#include "pdf/EPdfError.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace foliant {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to
// the call that set the handler, with the message kept for the exception.
struct ErrorManager {
  // Must stay the first member, so that the jpeg_error_mgr pointer libjpeg passes to onError can
  // be cast back to the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped rather than printed by libjpeg's default handler.
void onMessage(j_common_ptr, int) {}

jpeg_error_mgr* installErrorManager(ErrorManager* err) {
  jpeg_std_error(&err->base);
  err->base.error_exit = onError;
  err->base.emit_message = onMessage;
  return &err->base;
}

// The steps below hold only plain data between setjmp and the calls that may jump.
bool readHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, const unsigned char* data, unsigned long size) {
  cinfo->err = installErrorManager(err);
  // A jump lands here with setjmp returning 1; the object is already destroyed on this path, so
  // callers must not destroy it again after false.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, const_cast<unsigned char*>(data), size);
  jpeg_read_header(cinfo, TRUE);
  return true;
}

bool decode(jpeg_decompress_struct* cinfo, ErrorManager* err, unsigned char* out, std::size_t rowBytes) {
  // A fresh setjmp point is needed here, because the one set in readHeader stopped being valid
  // when that function returned.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  // Asking for RGB output makes libjpeg expand grey pictures to three bytes a pixel, which the
  // caller's row size assumes.
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    // Rows go straight into the caller's buffer: with width 100, rowBytes is 300 and scanline 2
    // starts at byte 600.
    JSAMPROW row = out + static_cast<std::size_t>(cinfo->output_scanline) * rowBytes;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return true;
}

bool encode(jpeg_compress_struct* cinfo, ErrorManager* err, int width, int height, const unsigned char* rgb,
            int quality, unsigned char** outBuffer, unsigned long* outSize) {
  cinfo->err = installErrorManager(err);
  if (setjmp(err->jump)) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);
  // With *outBuffer null, libjpeg allocates the output with malloc and grows it as needed;
  // EncodeJpegRgb frees it.
  jpeg_mem_dest(cinfo, outBuffer, outSize);
  cinfo->image_width = static_cast<JDIMENSION>(width);
  cinfo->image_height = static_cast<JDIMENSION>(height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<std::size_t>(cinfo->next_scanline) * rowBytes;
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

} // namespace

TPdfJpegInfo ReadJpegInfo(std::string_view jpeg) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  // An empty view is rejected before libjpeg sees it, and the message then says "no data" because
  // err.message would still be empty.
  if (jpeg.empty() || !readHeader(&cinfo, &err, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size()))
    throw EPdfInvalidValue(std::string("JPEG picture: ") + (jpeg.empty() ? "no data" : err.message));
  TPdfJpegInfo info{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), cinfo.num_components};
  // Only the header was needed, so the decompressor is released here on success; readHeader has
  // already released it on failure.
  jpeg_destroy_decompress(&cinfo);
  if (info.Width <= 0 || info.Height <= 0) throw EPdfInvalidValue("JPEG picture: empty");
  return info;
}

std::vector<std::uint8_t> DecodeJpegRgb(std::string_view jpeg, TPdfJpegInfo& info) {
  info = ReadJpegInfo(jpeg);
  // Four-component (CMYK) pictures are refused here instead of being converted to RGB.
  if (info.Components != 1 && info.Components != 3) throw EPdfInvalidValue("JPEG picture: only grey and RGB pictures can be recompressed");
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  // The header is parsed again on a new decompressor, since ReadJpegInfo destroyed the one it
  // used.
  if (!readHeader(&cinfo, &err, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size()))
    throw EPdfInvalidValue(std::string("JPEG picture: ") + err.message);
  const std::size_t rowBytes = static_cast<std::size_t>(info.Width) * 3;
  std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(info.Height));
  if (!decode(&cinfo, &err, rgb.data(), rowBytes)) throw EPdfInvalidValue(std::string("JPEG picture: ") + err.message);
  return rgb;
}

std::string EncodeJpegRgb(int width, int height, const std::vector<std::uint8_t>& rgb, int quality) {
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    throw EPdfInvalidValue("EncodeJpegRgb: samples do not match the size");
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Quality is forced into 1..100, so 0 becomes 1 and 150 becomes 100.
  const bool ok = encode(&cinfo, &err, width, height, rgb.data(), std::clamp(quality, 1, 100), &buffer, &size);
  std::string out;
  if (ok && buffer != nullptr) out.assign(reinterpret_cast<const char*>(buffer), size);
  // Freed on both paths, since libjpeg may have allocated the buffer before failing.
  std::free(buffer);
  if (!ok) throw EPdfCompressionError(std::string("JPEG compression failed: ") + err.message);
  return out;
}

} // namespace foliant
