#pragma once
// MD5 (RFC 1321), needed by the standard security handler and the file identifier.

#include <array>
#include <cstdint>
#include <string_view>

namespace foliant {

class PdfMd5 {
public:
  using Digest = std::array<std::uint8_t, 16>;

  PdfMd5();
  void Update(std::string_view data);
  void Update(const void* data, std::size_t size);
  Digest Finish();

  static Digest Of(std::string_view data);

private:
  void transform(const std::uint8_t* block);

  std::array<std::uint32_t, 4> m_state;
  std::uint64_t m_length = 0;
  std::array<std::uint8_t, 64> m_block{};
  std::size_t m_fill = 0;
};

} // namespace foliant
