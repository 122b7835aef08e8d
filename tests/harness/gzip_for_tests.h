#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace velka::test {

// `text` deflated with the given zlib window bits: 15 + 16 for a gzip member, 15 for a zlib
// stream.
inline std::string deflated(std::string_view text, int window_bits, int level = Z_BEST_SPEED) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

// One gzip member holding `text`.
inline std::string gzip(std::string_view text, int level = Z_BEST_SPEED) {
  return deflated(text, 15 + 16, level);
}

// A zlib stream (not gzip) holding `text`.
inline std::string zlib_wrapped(std::string_view text) {
  return deflated(text, 15);
}

}  // namespace velka::test
