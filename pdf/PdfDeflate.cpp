#include "pdf/PdfDeflate.h"

#include "pdf/EPdfError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace foliant {
namespace {

[[noreturn]] void fail(const char* step, int code, const z_stream& zs) {
  std::string msg = std::string("Compression: zlib ") + step + " failed with code " + std::to_string(code);
  if (zs.msg != nullptr) msg += std::string(" (") + zs.msg + ")";
  throw EPdfCompressionError(msg);
}

} // namespace

std::string PdfDeflate(std::string_view data, int level) {
  z_stream zs{};
  int rc = deflateInit(&zs, level);
  if (rc != Z_OK) fail("deflateInit", rc, zs);
  std::string out;
  out.resize(deflateBound(&zs, static_cast<uLong>(std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max()))) + 64);
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  constexpr std::size_t kChunk = std::numeric_limits<uInt>::max() / 2;
  do {
    const std::size_t inNow = std::min(kChunk, data.size() - inPos);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + inPos));
    zs.avail_in = static_cast<uInt>(inNow);
    inPos += inNow;
    const int flush = inPos == data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      if (outPos == out.size()) out.resize(out.size() * 2);
      const std::size_t room = std::min(kChunk, out.size() - outPos);
      zs.next_out = reinterpret_cast<Bytef*>(out.data() + outPos);
      zs.avail_out = static_cast<uInt>(room);
      rc = deflate(&zs, flush);
      outPos += room - zs.avail_out;
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        fail("deflate", rc, zs);
      }
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  } while (inPos < data.size());
  deflateEnd(&zs);
  out.resize(outPos);
  return out;
}

} // namespace foliant
