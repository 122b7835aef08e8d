#include "util/plain_json_scanner.h"

namespace velka {
namespace {

bool is_plain(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && c != '\\';
}

}  // namespace

// Eight bytes are tested at once, each test telling whether any byte of the word fails it.
bool all_plain(const char* begin, const char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  std::uint64_t failed = 0;
  for (; end - begin >= 8; begin += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, begin, 8);
    const std::uint64_t backslashes = word ^ (ones * '\\');
    failed |= (word - ones * 0x20) & ~word;          // a byte below 0x20
    failed |= (word + ones * (0x7F - 0x7E)) | word;  // a byte above 0x7E
    failed |= (backslashes - ones) & ~backslashes;   // a backslash
  }
  bool plain = (failed & highs) == 0;
  for (; begin != end; ++begin) plain &= is_plain(static_cast<unsigned char>(*begin));
  return plain;
}

}  // namespace velka
