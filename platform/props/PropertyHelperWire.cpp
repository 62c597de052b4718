/*
 * Encodes read requests and their replies as flat byte strings for a helper process, and frames
 * each with a size prefix. Writer appends fixed-size little-endian numbers, size-prefixed texts,
 * and keys as fmtid bytes followed by pid. Reader consumes the same forms in the same order and
 * fails rather than read past the end. Each decoder reads fields in exactly the order its encode
 * writes them and rejects leftover bytes, so the two sides must change together.
 */
#include "platform/props/PropertyHelperWire.h"

#include <bit>
#include <cstring>

namespace foliant::helperwire {
namespace {

class Writer {
public:
  template <class T>
  void number(T value) {
    // Numbers are copied as their in-memory bytes, so this assert is what makes that layout the
    // little-endian wire: a big-endian build does not compile.
    static_assert(std::endian::native == std::endian::little, "the wire is little-endian");
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    m_out.append(bytes, sizeof(T));
  }
  void text(std::string_view value) {
    // A 32-bit byte count, then the bytes with no terminator: "abc" becomes 03 00 00 00 'a' 'b'
    // 'c'.
    number(static_cast<std::uint32_t>(value.size()));
    m_out.append(value);
  }
  void key(const TPropertyKey& key) {
    // Written without a size: the reader takes fmtid.size() bytes and then pid, so both sides rely
    // on the key's fixed layout.
    m_out.append(reinterpret_cast<const char*>(key.fmtid.data()), key.fmtid.size());
    number(key.pid);
  }
  std::string take() { return std::move(m_out); }

private:
  std::string m_out;
};

class Reader {
public:
  explicit Reader(std::string_view in) : m_in(in) {}
  template <class T>
  bool number(T& value) {
    // On failure nothing is consumed and `value` keeps its old contents.
    if (m_in.size() < sizeof(T)) return false;
    std::memcpy(&value, m_in.data(), sizeof(T));
    m_in.remove_prefix(sizeof(T));
    return true;
  }
  bool text(std::string& value) {
    std::uint32_t size = 0;
    // A size larger than what is left fails before assign, so the read never goes past the buffer.
    if (!number(size) || m_in.size() < size) return false;
    value.assign(m_in.substr(0, size));
    m_in.remove_prefix(size);
    return true;
  }
  bool key(TPropertyKey& key) {
    if (m_in.size() < key.fmtid.size()) return false;
    std::memcpy(key.fmtid.data(), m_in.data(), key.fmtid.size());
    m_in.remove_prefix(key.fmtid.size());
    return number(key.pid);
  }
  // A count of items that each take at least `least` bytes, checked against what is left.
  bool count(std::uint32_t& n, std::size_t least) { return number(n) && n <= m_in.size() / least; }
  [[nodiscard]] bool done() const { return m_in.empty(); }

private:
  std::string_view m_in;
};

// The bytes count() charges for one key. A request claiming 1000 keys with 200 bytes left fails,
// since 1000 > 200 / 20, before any of them is allocated.
constexpr std::size_t kKeyBytes = 20;

} // namespace

std::string encode(const Request& request) {
  Writer w;
  w.number(request.provider);
  const TPropertyFile& f = request.file;
  w.text(f.path);
  w.text(f.name);
  w.text(f.mimeType);
  w.number(f.device);
  w.number(f.inode);
  w.number(f.size);
  w.number(f.modifiedNs);
  w.number(f.accessedNs);
  w.number(f.changedNs);
  w.number(f.createdNs);
  w.number(f.attributes);
  w.number(f.attributesMask);
  w.number(f.mode);
  w.number(f.uid);
  // The flag goes as one byte; the decoder treats any nonzero byte as true.
  w.number(static_cast<std::uint8_t>(f.hasCreated ? 1 : 0));
  w.number(static_cast<std::uint32_t>(request.keys.size()));
  for (const TPropertyKey& key : request.keys) w.key(key);
  // The budget fields follow the keys, so the decoder reaches them only after reading every key.
  w.number(request.budgetBytes);
  w.number(request.workNs);
  w.number(request.waitNs);
  return w.take();
}

std::optional<Request> decodeRequest(std::string_view bytes) {
  Reader r(bytes);
  Request request;
  std::uint32_t keys = 0;
  TPropertyFile& f = request.file;
  std::uint8_t hasCreated = 0;
  if (!r.number(request.provider) || !r.text(f.path) || !r.text(f.name) || !r.text(f.mimeType) ||
      !r.number(f.device) || !r.number(f.inode) || !r.number(f.size) || !r.number(f.modifiedNs) ||
      !r.number(f.accessedNs) || !r.number(f.changedNs) || !r.number(f.createdNs) || !r.number(f.attributes) ||
      !r.number(f.attributesMask) || !r.number(f.mode) || !r.number(f.uid) || !r.number(hasCreated) ||
      !r.count(keys, kKeyBytes)) {
    return std::nullopt;
  }
  f.hasCreated = hasCreated != 0;
  // The resize stays within what the input can hold, because count() has checked keys against the
  // bytes left.
  request.keys.resize(keys);
  for (TPropertyKey& key : request.keys) {
    if (!r.key(key)) return std::nullopt;
  }
  // done() rejects trailing bytes, so a request with extra data is refused whole.
  if (!r.number(request.budgetBytes) || !r.number(request.workNs) || !r.number(request.waitNs) || !r.done()) {
    return std::nullopt;
  }
  return request;
}

std::string encode(const Reply& reply) {
  Writer w;
  w.number(static_cast<std::uint8_t>(reply.cutShort ? 1 : 0));
  w.number(static_cast<std::uint32_t>(reply.values.values().size()));
  for (const auto& [key, value] : reply.values.values()) {
    w.key(key);
    w.number(static_cast<std::uint8_t>(value.kind()));
    w.number(static_cast<std::uint8_t>(value.hasOrderNumber() ? 1 : 0));
    // Every entry writes the integer, the order number and a text whatever its kind; non-text
    // kinds send an empty text.
    w.number(value.integer());
    w.number(value.orderNumber());
    w.text(value.kind() == TPropertyValue::Kind::Text ? value.displayText() : std::string());
  }
  return w.take();
}

std::optional<Reply> decodeReply(std::string_view bytes) {
  Reader r(bytes);
  Reply reply;
  std::uint8_t cutShort = 0;
  std::uint32_t values = 0;
  // 22 is the least an entry takes besides its key: kind 1 + flag 1 + integer 8 + order 8 + text
  // size 4.
  if (!r.number(cutShort) || !r.count(values, kKeyBytes + 22)) return std::nullopt;
  reply.cutShort = cutShort != 0;
  reply.values.reserve(values);
  for (std::uint32_t i = 0; i < values; ++i) {
    TPropertyKey key;
    std::uint8_t kind = 0, hasOrder = 0;
    std::int64_t integer = 0;
    double order = 0;
    std::string text;
    if (!r.key(key) || !r.number(kind) || !r.number(hasOrder) || !r.number(integer) || !r.number(order) ||
        !r.text(text)) {
      return std::nullopt;
    }
    switch (static_cast<TPropertyValue::Kind>(kind)) {
      case TPropertyValue::Kind::Text:
        // The order number is restored only when the flag was set; otherwise the text value is
        // made without one, as it was sent.
        reply.values.set(key, hasOrder != 0 ? TPropertyValue::text(std::move(text), order)
                                            : TPropertyValue::text(std::move(text)));
        break;
      // Number, Time and WallClock use only the integer; their order number and text are read and
      // dropped.
      case TPropertyValue::Kind::Number: reply.values.set(key, TPropertyValue::number(integer)); break;
      case TPropertyValue::Kind::Time: reply.values.set(key, TPropertyValue::time(integer)); break;
      case TPropertyValue::Kind::WallClock: reply.values.set(key, TPropertyValue::wallClock(integer)); break;
      // An unknown kind byte rejects the whole reply rather than skipping that entry.
      default: return std::nullopt;
    }
  }
  if (!r.done()) return std::nullopt;
  return reply;
}

// The prefix is the payload size in 32 bits, little-endian: a 5-byte payload becomes 9 bytes.
std::string framed(std::string_view payload) {
  Writer w;
  w.number(static_cast<std::uint32_t>(payload.size()));
  std::string out = w.take();
  out.append(payload);
  return out;
}

// Three outcomes: a frame view with `used` set to prefix plus payload; nullopt with `bad` false
// when more bytes are needed; and nullopt with `bad` true when the declared size exceeds
// kMaxFrame, which no further data can mend. `used` changes only when a frame is returned.
std::optional<std::string_view> frameAt(std::string_view buffer, std::size_t& used, bool& bad) {
  std::uint32_t size = 0;
  bad = false;
  if (buffer.size() < sizeof size) return std::nullopt;
  std::memcpy(&size, buffer.data(), sizeof size);
  if (size > kMaxFrame) {
    bad = true;
    return std::nullopt;
  }
  // A whole frame is needed: with a prefix saying 100 and only 60 payload bytes in the buffer, the
  // result is nullopt and the caller reads more.
  if (buffer.size() - sizeof size < size) return std::nullopt;
  used = sizeof size + size;
  return buffer.substr(sizeof size, size);
}

} // namespace foliant::helperwire
