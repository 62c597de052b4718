#pragma once
// RC4, the cipher of the standard security handler (revisions 2 and 3).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

class PdfRc4 {
public:
  explicit PdfRc4(std::string_view key);
  void Apply(std::string& data);
  static std::string Crypt(std::string_view key, std::string_view data);

private:
  std::array<std::uint8_t, 256> m_s{};
  std::uint8_t m_i = 0;
  std::uint8_t m_j = 0;
};

} // namespace foliant
