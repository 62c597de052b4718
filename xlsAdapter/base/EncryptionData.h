#pragma once
// The read password holder the compound-file reader carries. Encrypted workbooks are refused
// ("File is password protected"), so nothing ever reads it.

#include <string>
#include <utility>

namespace foliant {

class TEncryptionData {
public:
  explicit TEncryptionData(std::string readPassword = {}) : m_readPassword(std::move(readPassword)) {}
  [[nodiscard]] const std::string& ReadPassword() const { return m_readPassword; }

private:
  std::string m_readPassword;
};

} // namespace foliant
