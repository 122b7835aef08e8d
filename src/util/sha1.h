#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace velka {

// A SHA-1 digest fed piece by piece, so a download can be hashed while it is written.
class Sha1 {
 public:
  Sha1();
  ~Sha1();
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  void update(std::string_view bytes);
  // The digest of everything fed so far, as 40 lower-case hexadecimal digits; the digest
  // must not be fed afterwards.
  std::string finish();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

// Whether two hexadecimal digests are the same, whatever the letter case of either.
bool same_sha1(std::string_view a, std::string_view b);

}  // namespace velka
