/*
 * RC4 keystream: the constructor runs the key schedule over m_s, and Apply XORs data with the
 * stream, keeping m_i, m_j and m_s so that successive calls continue one stream.
 */
#include "pdf/PdfRc4.h"

#include <utility>

namespace foliant {

PdfRc4::PdfRc4(std::string_view key) {
  for (int i = 0; i < 256; ++i) m_s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // Key bytes repeat cyclically: a 5-byte key supplies bytes 0 to 4, then 0 to 4 again.
    j = static_cast<std::uint8_t>(j + m_s[i] + static_cast<std::uint8_t>(key[i % key.size()]));
    std::swap(m_s[i], m_s[j]);
  }
}

void PdfRc4::Apply(std::string& data) {
  for (char& ch : data) {
    m_i = static_cast<std::uint8_t>(m_i + 1);
    m_j = static_cast<std::uint8_t>(m_j + m_s[m_i]);
    std::swap(m_s[m_i], m_s[m_j]);
    ch = static_cast<char>(static_cast<std::uint8_t>(ch) ^ m_s[static_cast<std::uint8_t>(m_s[m_i] + m_s[m_j])]);
  }
}

// Encryption and decryption are the same XOR, so Crypt serves both.
std::string PdfRc4::Crypt(std::string_view key, std::string_view data) {
  std::string out(data);
  PdfRc4(key).Apply(out);
  return out;
}

} // namespace foliant
