#pragma once
// The standard security handler, revision 2 (40-bit key) or 3 (128-bit key).

#include "pdf/TPdfEncryption.h"

#include <string>

namespace foliant {

class TPdfEncryptionRC4MD5 final : public TPdfEncryption {
public:
  TPdfEncryptionRC4MD5(int level, std::string userPassword, std::string ownerPassword,
                       TPdfEncryptionPermissions permissions);

  void EncryptBuffer(std::int32_t number, std::int32_t generation, std::string& bytes) const override;
  std::unique_ptr<TPdfDictionary> Attach(const std::array<std::uint8_t, 16>& fileId) override;

  // The /P value: the reserved bits of the revision plus one bit per granted permission.
  [[nodiscard]] std::int32_t PermissionFlags() const;
  [[nodiscard]] const std::string& FileKey() const { return m_fileKey; }

private:
  [[nodiscard]] int revision() const { return m_level == 1 ? 2 : 3; }
  [[nodiscard]] std::size_t keyLength() const { return m_level == 1 ? 5 : 16; }
  std::string computeOwnerValue() const;
  std::string computeFileKey(const std::string& ownerValue, const std::array<std::uint8_t, 16>& fileId) const;
  std::string computeUserValue(const std::array<std::uint8_t, 16>& fileId) const;

  int m_level;
  std::string m_userPassword;
  std::string m_ownerPassword;
  TPdfEncryptionPermissions m_permissions;
  std::string m_fileKey;
};

} // namespace foliant
