/*
 * Compresses bytes into the zlib format using one deflate stream per thread that is reused between
 * calls. PdfDeflate takes the thread's Compressor: it resets the stream when the level matches and
 * starts a new one otherwise. Input and output are then fed to deflate in chunks no larger than
 * half the uInt range, so inputs larger than zlib's 32-bit counters still work. Every failure
 * throws EPdfCompressionError through fail.
 */
#include "pdf/PdfDeflate.h"

#include "pdf/EPdfError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace foliant {
namespace {

// The message names the zlib step and its code, plus zlib's own text when the stream holds one.
[[noreturn]] void fail(const char* step, int code, const z_stream& zs) {
  std::string msg = std::string("Compression: zlib ") + step + " failed with code " + std::to_string(code);
  if (zs.msg != nullptr) msg += std::string(" (") + zs.msg + ")";
  throw EPdfCompressionError(msg);
}

// One compressor per thread and level, reset between streams: setting up zlib's window and
// hash tables for every page's stream would cost more than compressing a small page.
class Compressor {
public:
  ~Compressor() {
    if (m_ready) deflateEnd(&m_zs);
  }
  z_stream& Begin(int level) {
    // When deflateReset fails, control falls through to a fresh deflateInit instead of reusing the
    // stream.
    if (m_ready && m_level == level && deflateReset(&m_zs) == Z_OK) return m_zs;
    if (m_ready) deflateEnd(&m_zs);
    m_ready = false;
    // Zeroing the stream leaves zalloc and zfree null, so zlib uses its default allocator.
    m_zs = z_stream{};
    const int rc = deflateInit(&m_zs, level);
    if (rc != Z_OK) fail("deflateInit", rc, m_zs);
    m_ready = true;
    m_level = level;
    return m_zs;
  }
  // After a failure the stream state is not trusted again.
  void Discard() {
    if (m_ready) deflateEnd(&m_zs);
    m_ready = false;
  }

private:
  z_stream m_zs{};
  bool m_ready = false;
  int m_level = 0;
};

} // namespace

std::string PdfDeflate(std::string_view data, int level) {
  thread_local Compressor compressor;
  z_stream& zs = compressor.Begin(level);
  int rc = Z_OK;
  std::string out;
  // The output starts at deflateBound of the input, clamped to uInt, plus 64 spare bytes, so one
  // pass usually fits.
  out.resize(deflateBound(&zs, static_cast<uLong>(std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max()))) + 64);
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  // Chunks of at most half the uInt maximum keep the uInt casts of avail_in and avail_out from
  // truncating.
  constexpr std::size_t kChunk = std::numeric_limits<uInt>::max() / 2;
  do {
    const std::size_t inNow = std::min(kChunk, data.size() - inPos);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + inPos));
    zs.avail_in = static_cast<uInt>(inNow);
    inPos += inNow;
    // Z_FINISH goes only with the last chunk. Empty input runs the loop once with Z_FINISH and
    // yields a valid empty zlib stream.
    const int flush = inPos == data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      // The buffer is doubled only once it is full.
      if (outPos == out.size()) out.resize(out.size() * 2);
      const std::size_t room = std::min(kChunk, out.size() - outPos);
      zs.next_out = reinterpret_cast<Bytef*>(out.data() + outPos);
      zs.avail_out = static_cast<uInt>(room);
      rc = deflate(&zs, flush);
      outPos += room - zs.avail_out;
      if (rc == Z_STREAM_ERROR) {
        // The state is copied before Discard ends the stream, so fail reports the fields as they
        // were.
        const z_stream failed = zs;
        compressor.Discard();
        fail("deflate", rc, failed);
      }
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  } while (inPos < data.size());
  // Trims the spare capacity down to the bytes deflate actually produced.
  out.resize(outPos);
  return out;
}

} // namespace foliant
