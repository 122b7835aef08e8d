#include "logs/gunzip.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace velka {
namespace {

// Window bits that make zlib read a gzip wrapper and nothing else.
constexpr int gzip_only_window_bits = 15 + 16;

class Inflater {
 public:
  Inflater() { ready_ = inflateInit2(&stream_, gzip_only_window_bits) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

std::optional<std::string> inflate_all(std::string_view compressed, std::size_t max_bytes) {
  Inflater inflater;
  if (!inflater.ready() || compressed.empty()) return std::nullopt;
  z_stream& stream = inflater.stream();
  // zlib's input pointer is not const, but inflate never writes through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  std::string text;
  char chunk[65536];
  std::size_t remaining = compressed.size();
  while (true) {
    // avail_in is 32 bits wide; a larger input is fed in slices.
    if (stream.avail_in == 0) {
      const auto slice = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 30));
      stream.avail_in = slice;
      remaining -= slice;
    }
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    const int status = inflate(&stream, Z_NO_FLUSH);
    text.append(chunk, sizeof chunk - stream.avail_out);
    if (text.size() > max_bytes) return std::nullopt;
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0 && remaining == 0) return text;
      // Another member follows.
      if (inflateReset(&stream) != Z_OK) return std::nullopt;
    } else if (status != Z_OK) {
      // Z_BUF_ERROR here means the input ended inside a member.
      return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::string> gunzip(std::string_view compressed, std::size_t max_bytes) {
  try {
    return inflate_all(compressed, max_bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace velka
