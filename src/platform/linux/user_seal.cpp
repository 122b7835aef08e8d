// Sealing for the current user: AES-256-GCM under a random key that only this user can read.
// A sealed blob is one version byte, the 12-byte nonce, the ciphertext and the 16-byte tag;
// the version byte is authenticated too, so no part of a blob can be changed unnoticed.

#include "platform/user_seal.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/environment.h"
#include "platform/linux/owned_descriptor.h"
#include "platform/regular_file.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned char kBlobVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kKeyFileName = "seal.key";

// Wipes the key from memory when it goes out of use.
struct SealKey {
  std::array<unsigned char, kKeySize> bytes{};
  SealKey() = default;
  SealKey(const SealKey&) = default;
  SealKey& operator=(const SealKey&) = default;
  ~SealKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

Error os_error(const char* action, const fs::path& path) {
  return fail("could not {} {}: {}", action, path.string(), std::strerror(errno));
}

Error not_regular(const fs::path& file) {
  return unread_file_error(file, UnreadFile::not_regular, kKeySize);
}

bool read_exactly(int descriptor, unsigned char* buffer, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(descriptor, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool write_exactly(int descriptor, const unsigned char* buffer, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(descriptor, buffer, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    buffer += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A key someone else owns could be theirs, and one that others may read is no secret:
// the first is refused, the second closed to others before use.
Status guard_key_file(int descriptor, const struct stat& info, const fs::path& file) {
  if (info.st_uid != ::geteuid()) {
    return fail("the key file {} belongs to another user", file.string());
  }
  if ((info.st_mode & 077) != 0 && ::fchmod(descriptor, 0600) != 0) {
    return os_error("protect", file);
  }
  return {};
}

// The key file as it is, or none when there is no key file yet. Opened without waiting: a
// pipe at its name would hold the open until a writer came.
std::optional<Result<SealKey>> read_key(const fs::path& file) {
  const OwnedDescriptor descriptor(
      ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
  if (descriptor.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ENXIO || errno == ENODEV) return Result<SealKey>(not_regular(file));
    return Result<SealKey>(os_error("open", file));
  }
  struct stat info {};
  if (::fstat(descriptor.get(), &info) != 0) return Result<SealKey>(os_error("read", file));
  if (!S_ISREG(info.st_mode)) return Result<SealKey>(not_regular(file));
  if (info.st_size != static_cast<off_t>(kKeySize)) {
    return Result<SealKey>(fail("the key file {} is damaged", file.string()));
  }
  if (auto guarded = guard_key_file(descriptor.get(), info, file); !guarded) {
    return Result<SealKey>(Error{guarded.error()});
  }
  SealKey key;
  if (!read_exactly(descriptor.get(), key.bytes.data(), key.bytes.size())) {
    return Result<SealKey>(os_error("read", file));
  }
  return Result<SealKey>(std::move(key));
}

// The folder holding the key, when it exists: closed to others when an earlier version of
// it let them in, and refused when it belongs to someone else, who could swap the key.
Status guard_key_folder(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return errno == ENOENT ? Status{} : os_error("open", folder);
  }
  if (!S_ISDIR(info.st_mode)) return fail("{} is not a folder", folder.string());
  if (info.st_uid != ::geteuid()) {
    return fail("the key folder {} belongs to another user", folder.string());
  }
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    return os_error("protect", folder);
  }
  return {};
}

// The folder holding the key, created for the owner alone.
Status prepare_key_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return os_error("create", folder);
  return guard_key_folder(folder);
}

void sync_folder(const fs::path& folder) {
  const OwnedDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.get() >= 0) ::fsync(descriptor.get());
}

// Writes a new key completely to a private temporary file, then links it into place. The
// link fails when another process linked its key first; either way every process ends up
// with the one key that is in place.
Status publish_new_key(const fs::path& folder, const fs::path& file) {
  SealKey key;
  std::array<unsigned char, 8> suffix{};
  if (RAND_bytes(key.bytes.data(), kKeySize) != 1 || RAND_bytes(suffix.data(), 8) != 1) {
    return fail("no random bytes for a new key");
  }
  std::string name = ".seal.key.";
  for (const unsigned char byte : suffix) name += fmt::format("{:02x}", byte);
  const fs::path temporary = folder / name;

  Status status;
  {
    const OwnedDescriptor descriptor(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!descriptor) return os_error("create", temporary);
    if (!write_exactly(descriptor.get(), key.bytes.data(), kKeySize) ||
        ::fsync(descriptor.get()) != 0) {
      status = os_error("write", temporary);
    }
  }
  if (status && ::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    status = os_error("create", file);
  }
  ::unlink(temporary.c_str());
  sync_folder(folder);
  return status;
}

Result<SealKey> load_or_create_key(const fs::path& folder) {
  const fs::path file = folder / kKeyFileName;
  if (auto guarded = guard_key_folder(folder); !guarded) return Error{guarded.error()};
  if (auto existing = read_key(file)) return std::move(*existing);
  if (auto prepared = prepare_key_folder(folder); !prepared) return Error{prepared.error()};
  if (auto published = publish_new_key(folder, file); !published) {
    return Error{published.error()};
  }
  if (auto created = read_key(file)) return std::move(*created);
  return fail("the key file {} vanished", file.string());
}

// The key for unsealing only: a missing key is never created, as nothing sealed under it
// could exist.
Result<SealKey> load_existing_key(const fs::path& folder) {
  const fs::path file = folder / kKeyFileName;
  if (auto guarded = guard_key_folder(folder); !guarded) return Error{guarded.error()};
  if (auto existing = read_key(file)) return std::move(*existing);
  return fail("no key to unseal with in {}", folder.string());
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

int int_size(std::size_t size) {
  return static_cast<int>(size);
}

Result<std::string> encrypt(const SealKey& key, std::string_view plain) {
  std::array<unsigned char, kNonceSize> nonce{};
  if (RAND_bytes(nonce.data(), kNonceSize) != 1) return fail("no random bytes for sealing");
  const CipherContext context(EVP_CIPHER_CTX_new());
  std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
  blob[0] = static_cast<char>(kBlobVersion);
  std::memcpy(blob.data() + 1, nonce.data(), kNonceSize);
  unsigned char* cipher_text = bytes_of(blob) + 1 + kNonceSize;
  int length = 0;
  const bool sealed = context &&
                      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                                         key.bytes.data(), nonce.data()) == 1 &&
                      EVP_EncryptUpdate(context.get(), nullptr, &length, &kBlobVersion, 1) == 1 &&
                      EVP_EncryptUpdate(context.get(), cipher_text, &length, bytes_of(plain),
                                        int_size(plain.size())) == 1 &&
                      EVP_EncryptFinal_ex(context.get(), cipher_text + length, &length) == 1 &&
                      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int_size(kTagSize),
                                          cipher_text + plain.size()) == 1;
  if (!sealed) return fail("sealing failed");
  return blob;
}

Result<std::string> decrypt(const SealKey& key, std::string_view blob) {
  if (blob.size() < 1 + kNonceSize + kTagSize) return fail("the sealed data is too short");
  if (static_cast<unsigned char>(blob[0]) != kBlobVersion) {
    return fail("the sealed data has an unknown form");
  }
  const unsigned char* nonce = bytes_of(blob) + 1;
  const unsigned char* cipher_text = nonce + kNonceSize;
  const std::size_t cipher_size = blob.size() - 1 - kNonceSize - kTagSize;
  // The tag parameter is taken as writable by the interface but only read.
  std::array<unsigned char, kTagSize> tag{};
  std::memcpy(tag.data(), cipher_text + cipher_size, kTagSize);

  const CipherContext context(EVP_CIPHER_CTX_new());
  std::string plain(cipher_size, '\0');
  int length = 0;
  const bool opened =
      context &&
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &length, &kBlobVersion, 1) == 1 &&
      EVP_DecryptUpdate(context.get(), bytes_of(plain), &length, cipher_text,
                        int_size(cipher_size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int_size(kTagSize), tag.data()) ==
          1 &&
      EVP_DecryptFinal_ex(context.get(), bytes_of(plain) + length, &length) == 1;
  if (!opened) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return fail("the sealed data was not sealed by this user on this machine, or was changed");
  }
  return plain;
}

std::optional<fs::path> home_folder() {
  if (auto home = env_text("HOME"); home && !home->empty()) return fs::path(*home);
  std::array<char, 4096> buffer{};
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> seal_for_user(std::string_view plain, const fs::path& key_folder) {
  // The GCM interface counts in int.
  if (plain.size() > (1U << 30)) return fail("too much data to seal");
  auto key = load_or_create_key(key_folder);
  if (!key) return Error{key.error()};
  return encrypt(*key, plain);
}

Result<std::string> unseal_for_user(std::string_view sealed, const fs::path& key_folder) {
  if (sealed.size() > (1U << 30)) return fail("too much data to unseal");
  auto key = load_existing_key(key_folder);
  if (!key) return Error{key.error()};
  return decrypt(*key, sealed);
}

fs::path user_seal_key_folder() {
  // Relative values are to be ignored, as for every XDG base folder.
  if (auto data = env_text("XDG_DATA_HOME"); data && fs::path(*data).is_absolute()) {
    return fs::path(*data) / "velka-client";
  }
  return home_folder().value_or(fs::path("/")) / ".local" / "share" / "velka-client";
}

}  // namespace velka::platform
