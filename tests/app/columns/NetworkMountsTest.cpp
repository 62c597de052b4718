// Network drives without GVfs, and addresses that are no network folders.
#include <gtest/gtest.h>

#include "app/columns/TNetworkMounts.h"

namespace foliant {
namespace {

TEST(NetworkMounts, RefusesLocalAddressesAndExplainsMissingGvfs) {
  TNetworkCredentials credentials{"ann", "", "secret"};
  const TNetworkResult local = TNetworkMounts::connect("/home/ann", credentials);
  EXPECT_FALSE(local.ok);
  EXPECT_NE(local.message.find("no network address"), std::string::npos);
  EXPECT_EQ(TNetworkMounts::schemeOf("smb://server/share"), "smb");
  if (TNetworkMounts::supportsScheme("smb")) GTEST_SKIP() << "GVfs is installed here";
  const TNetworkResult smb = TNetworkMounts::connect("smb://server/share", credentials, std::chrono::seconds(5));
  EXPECT_FALSE(smb.ok);
  EXPECT_EQ(smb.message, TNetworkMounts::kNoGvfsMessage);
  // The message never carries the password.
  EXPECT_EQ(smb.message.find("secret"), std::string::npos);
  credentials.wipe();
  EXPECT_TRUE(credentials.password.empty());
}

} // namespace
} // namespace foliant
