#pragma once
// What the program and its property helper process (TPropertyHelpers) say to each other over
// their socket: frames of a 32-bit length and the bytes, little-endian fields inside.
// A request names the provider, the file (with what the program's stat found, so that the
// helper need not look again), the keys and the budget; the reply carries the values found
// and whether the budget cut the read short.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertySet.h"

namespace foliant::helperwire {

struct Request {
  std::uint32_t provider = 0;  // TPropertyLibraries::Index
  TPropertyFile file;
  std::vector<TPropertyKey> keys;
  std::uint64_t budgetBytes = 0;
  std::int64_t workNs = 0;  // processor time
  std::int64_t waitNs = 0;  // wall-clock time until the answer is due
};

struct Reply {
  bool cutShort = false;
  TPropertySet values;
};

[[nodiscard]] std::string encode(const Request& request);
[[nodiscard]] std::string encode(const Reply& reply);
// Nothing when the bytes are no whole message.
[[nodiscard]] std::optional<Request> decodeRequest(std::string_view bytes);
[[nodiscard]] std::optional<Reply> decodeReply(std::string_view bytes);

// The byte a helper sends once, when it is ready for requests.
constexpr char kReady = 'R';
// Frames larger than this are refused (a reply of texts is a few kilobytes).
constexpr std::uint32_t kMaxFrame = 64u << 20;
// The frame's length prefix followed by the payload.
[[nodiscard]] std::string framed(std::string_view payload);
// The payload of the whole frame at the start of `buffer`, its length in `used`; nothing
// while the frame is incomplete. `bad` is set for a length beyond kMaxFrame.
[[nodiscard]] std::optional<std::string_view> frameAt(std::string_view buffer, std::size_t& used, bool& bad);

} // namespace foliant::helperwire
