#include "platform/user_seal.h"

#include <gtest/gtest.h>

#include <string>

namespace velka::platform {
namespace {

// DPAPI keeps the user's key itself: no key folder is used or created.
TEST(WindowsUserSeal, RoundTripsWithoutAKeyFolder) {
  EXPECT_TRUE(user_seal_key_folder().empty());
  const std::string secrets[] = {"", "M.C123_BAY.0.U.-refresh*token!", std::string(100000, 'x'),
                                 std::string("zero\0byte", 9)};
  for (const std::string& secret : secrets) {
    const Result<std::string> sealed = seal_for_user(secret, {});
    ASSERT_TRUE(sealed) << sealed.error();
    EXPECT_EQ(sealed->find(secret.empty() ? "\x01\x02\x03" : secret), std::string::npos)
        << "the secret does not appear in the sealed bytes";
    const Result<std::string> opened = unseal_for_user(*sealed, {});
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*opened, secret);
  }
}

TEST(WindowsUserSeal, ChangedOrForeignBytesDoNotUnseal) {
  const Result<std::string> sealed = seal_for_user("refresh-token", {});
  ASSERT_TRUE(sealed) << sealed.error();
  // The encrypted text and the signature at the blob's end, and its version at the start.
  // (Wine leaves some header fields unchecked that Windows's signature covers, such as the
  // master key's id, so no change is made there.)
  for (const std::size_t at :
       {std::size_t{0}, sealed->size() - 48, sealed->size() - 24, sealed->size() - 1}) {
    std::string changed = *sealed;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    const Result<std::string> opened = unseal_for_user(changed, {});
    EXPECT_FALSE(opened) << "a change at byte " << at << " went unnoticed";
  }
  EXPECT_FALSE(unseal_for_user(sealed->substr(0, sealed->size() - 1), {}));
  EXPECT_FALSE(unseal_for_user("", {}));
  EXPECT_FALSE(unseal_for_user("not sealed at all", {}));
}

}  // namespace
}  // namespace velka::platform
