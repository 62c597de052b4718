#pragma once
// Network drives over GIO: mounting a network folder (smb://, sftp://, ftp://, dav://,
// nfs://, ...) with credentials the caller asked for, listing the mounted network folders
// and unmounting one. Needs GVfs; without it every call answers with kNoGvfsMessage.
// Credentials are handed to GIO for this one mount only: never stored, never logged.
// Each call blocks its thread until GIO is done (run it off the user-interface thread).

#include <chrono>
#include <string>
#include <vector>

namespace foliant {

struct TNetworkCredentials {
  std::string user;  // empty: anonymous, where the server allows it
  std::string domain;
  std::string password;
  // Overwrites the password in memory.
  void wipe();
};

struct TNetworkMount {
  std::string name;  // as the desktop shows it
  std::string uri;   // the mount's root, e.g. "smb://server/share/"
};

struct TNetworkResult {
  bool ok = false;
  std::string message;  // the error to show when not ok
};

class TNetworkMounts {
public:
  static const char* const kNoGvfsMessage;

  // Whether GIO can reach `uri`'s scheme (GVfs present with a backend for it).
  [[nodiscard]] static bool supportsScheme(const std::string& scheme);
  [[nodiscard]] static std::string schemeOf(const std::string& uri);

  // Mounts the network folder `uri`, answering GIO's password question once with
  // `credentials` (a second question means they were refused).
  [[nodiscard]] static TNetworkResult connect(const std::string& uri, const TNetworkCredentials& credentials,
                                              std::chrono::seconds timeout = std::chrono::seconds(60));
  [[nodiscard]] static std::vector<TNetworkMount> networkMounts();
  [[nodiscard]] static TNetworkResult disconnect(const std::string& uri,
                                                 std::chrono::seconds timeout = std::chrono::seconds(60));
};

} // namespace foliant
