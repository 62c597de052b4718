/*
 * Implements the RC4 and MD5 security handler, revision 2 with a 5-byte key for level 1 and
 * revision 3 with a 16-byte key for level 2. Attach must run first: it derives /O from the owner
 * password, the file key from the padded user password, /O, the /P flags and the file identifier,
 * then /U from that key. EncryptBuffer derives a per-object RC4 key from the stored file key and
 * throws until Attach has run.
 */
#include "pdf/TPdfEncryptionRC4MD5.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfMd5.h"
#include "pdf/PdfRc4.h"
#include "pdf/TPdfDictionary.h"
#include "pdf/TPdfText.h"

namespace foliant {
namespace {

// The padding string of the standard security handler.
constexpr unsigned char kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                        0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                        0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Truncates to 32 bytes and fills the rest from kPadding, e.g. a 5-byte password gets the first 27
// padding bytes; an empty password becomes the padding itself.
std::string padded(const std::string& password) {
  std::string out = password.substr(0, 32);
  out.append(reinterpret_cast<const char*>(kPadding), 32 - out.size());
  return out;
}

std::string digestBytes(const PdfMd5::Digest& d, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(d.data()), count);
}

// Revision 3 encrypts 19 more times with the key XORed by the pass number.
std::string rc4Passes(const std::string& key, std::string data, int revision) {
  data = PdfRc4::Crypt(key, data);
  if (revision >= 3) {
    for (int pass = 1; pass <= 19; ++pass) {
      std::string k = key;
      // Pass k uses the key with every byte XORed by k, e.g. pass 2 turns byte 0x41 into 0x43.
      for (char& ch : k) ch = static_cast<char>(static_cast<unsigned char>(ch) ^ pass);
      data = PdfRc4::Crypt(k, data);
    }
  }
  return data;
}

} // namespace

std::unique_ptr<TPdfEncryption> TPdfEncryption::CreateForLevel(int level, const std::string& userPassword,
                                                               const std::string& ownerPassword,
                                                               TPdfEncryptionPermissions permissions) {
  // Other levels give nullptr, not an exception; the constructor still throws for an empty owner
  // password.
  if (level != 1 && level != 2) return nullptr;
  return std::make_unique<TPdfEncryptionRC4MD5>(level, userPassword, ownerPassword, permissions);
}

TPdfEncryptionRC4MD5::TPdfEncryptionRC4MD5(int level, std::string userPassword, std::string ownerPassword,
                                           TPdfEncryptionPermissions permissions)
    : m_level(level), m_userPassword(std::move(userPassword)), m_ownerPassword(std::move(ownerPassword)),
      m_permissions(permissions) {
  if (level != 1 && level != 2) throw EPdfInvalidValue("TPdfEncryptionRC4MD5: level " + std::to_string(level));
  if (m_ownerPassword.empty()) throw EPdfInvalidOperation("TPdfEncryptionRC4MD5 expect a non void owner password");
}

std::int32_t TPdfEncryptionRC4MD5::PermissionFlags() const {
  // Bits 2-5 and 8-11 (from 0), in the order of TPdfEncryptionPermission.
  static constexpr int kBits[8] = {2, 3, 4, 5, 8, 9, 10, 11};
  // A fixed per-level base gets one bit per granted permission: with epPrinting and epAnnotations
  // (mask 9), bits 2 and 5 add 0x24.
  std::uint32_t p = m_level == 1 ? static_cast<std::uint32_t>(-64) : static_cast<std::uint32_t>(-3904);
  for (int i = 0; i < 8; ++i)
    if (m_permissions & (1u << i)) p |= 1u << kBits[i];
  return static_cast<std::int32_t>(p);
}

std::string TPdfEncryptionRC4MD5::computeOwnerValue() const {
  PdfMd5::Digest d = PdfMd5::Of(padded(m_ownerPassword));
  // Revision 3 rehashes the 16-byte digest 50 more times; only the first keyLength bytes then key
  // the RC4 of the padded user password.
  if (revision() >= 3)
    for (int i = 0; i < 50; ++i) d = PdfMd5::Of(digestBytes(d, 16));
  return rc4Passes(digestBytes(d, keyLength()), padded(m_userPassword), revision());
}

std::string TPdfEncryptionRC4MD5::computeFileKey(const std::string& ownerValue,
                                                 const std::array<std::uint8_t, 16>& fileId) const {
  PdfMd5 md5;
  md5.Update(padded(m_userPassword));
  md5.Update(ownerValue);
  // /P enters the hash as four little-endian bytes, so these flags must equal the /P written by
  // Attach.
  const auto p = static_cast<std::uint32_t>(PermissionFlags());
  const unsigned char pBytes[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
  md5.Update(pBytes, 4);
  md5.Update(fileId.data(), fileId.size());
  PdfMd5::Digest d = md5.Finish();
  if (revision() >= 3)
    for (int i = 0; i < 50; ++i) d = PdfMd5::Of(digestBytes(d, keyLength()));
  return digestBytes(d, keyLength());
}

std::string TPdfEncryptionRC4MD5::computeUserValue(const std::array<std::uint8_t, 16>& fileId) const {
  // Revision 2 encrypts the 32 padding bytes; revision 3 encrypts the MD5 of padding and file
  // identifier, then appends 16 zero bytes, also giving 32.
  if (revision() == 2) return PdfRc4::Crypt(m_fileKey, std::string(reinterpret_cast<const char*>(kPadding), 32));
  PdfMd5 md5;
  md5.Update(kPadding, 32);
  md5.Update(fileId.data(), fileId.size());
  std::string u = rc4Passes(m_fileKey, digestBytes(md5.Finish(), 16), revision());
  u.append(16, '\0');
  return u;
}

std::unique_ptr<TPdfDictionary> TPdfEncryptionRC4MD5::Attach(const std::array<std::uint8_t, 16>& fileId) {
  // The file key needs /O and /U needs the file key, which is kept for EncryptBuffer.
  const std::string owner = computeOwnerValue();
  m_fileKey = computeFileKey(owner, fileId);
  auto dict = std::make_unique<TPdfDictionary>();
  dict->AddName("Filter", "Standard");
  dict->AddNumber("V", m_level == 1 ? 1 : 2);
  dict->AddNumber("R", revision());
  dict->AddNumber("Length", m_level == 1 ? 40 : 128);
  dict->AddNumber("P", PermissionFlags());
  dict->AddItem("O", std::make_unique<TPdfClearText>(owner));
  dict->AddItem("U", std::make_unique<TPdfClearText>(computeUserValue(fileId)));
  return dict;
}

void TPdfEncryptionRC4MD5::EncryptBuffer(std::int32_t number, std::int32_t generation, std::string& bytes) const {
  if (m_fileKey.empty()) throw EPdfInvalidOperation("TPdfEncryptionRC4MD5: not attached to a document");
  PdfMd5 md5;
  md5.Update(m_fileKey);
  const unsigned char extra[5] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                                  static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(generation),
                                  static_cast<unsigned char>(generation >> 8)};
  md5.Update(extra, 5);
  // The object key hashes the file key with three bytes of the object number and two of the
  // generation, cut to key length plus 5, at most 16: 10 bytes at 40 bit, 16 at 128 bit; bytes are
  // encrypted in place.
  const std::size_t n = std::min<std::size_t>(m_fileKey.size() + 5, 16);
  PdfRc4(digestBytes(md5.Finish(), n)).Apply(bytes);
}

} // namespace foliant
