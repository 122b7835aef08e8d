// Sealing for the current user with the system's data protection (DPAPI): no description,
// no extra entropy, no prompt, flags 0, as every Windows program that shares these blobs
// seals them.

#include "platform/user_seal.h"

#include <windows.h>
// windows.h first: dpapi.h builds on its types.
#include <dpapi.h>

#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

// The gigabyte bound of the Linux sealing, so both refuse the same inputs.
constexpr std::size_t largest_input = 1U << 30;

DATA_BLOB blob_of(std::string_view bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                   reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Copies the system's buffer out and frees it; the plain text is wiped first.
std::string take_blob(DATA_BLOB& blob) {
  std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
  ::SecureZeroMemory(blob.pbData, blob.cbData);
  ::LocalFree(blob.pbData);
  return bytes;
}

}  // namespace

Result<std::string> seal_for_user(std::string_view plain, const std::filesystem::path&) {
  if (plain.size() > largest_input) return fail("too much data to seal");
  DATA_BLOB input = blob_of(plain);
  DATA_BLOB output{};
  if (!::CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
    return fail("sealing failed: {}", last_error_text());
  }
  return take_blob(output);
}

Result<std::string> unseal_for_user(std::string_view sealed, const std::filesystem::path&) {
  if (sealed.size() > largest_input) return fail("too much data to unseal");
  DATA_BLOB input = blob_of(sealed);
  DATA_BLOB output{};
  if (!::CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
    return fail("the sealed data was not sealed by this user on this machine, or was changed");
  }
  return take_blob(output);
}

std::filesystem::path user_seal_key_folder() {
  return {};
}

}  // namespace velka::platform
