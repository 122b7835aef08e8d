#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

struct Vector {
  std::string bytes;
  std::string text;
};

const Vector vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xFB\xFF", "+/8="},
    {"\xFB\xEF\xFF", "++//"},
    {std::string("\0\0\0\0", 4), "AAAAAA=="},
};

TEST(Base64, EncodesWithTheStandardAlphabetAndPadding) {
  for (const Vector& v : vectors) EXPECT_EQ(base64_encode(v.bytes), v.text) << v.text;
}

TEST(Base64, DecodesWhatItEncodes) {
  for (const Vector& v : vectors) {
    const auto decoded = base64_decode(v.text);
    ASSERT_TRUE(decoded.ok()) << v.text << ": " << decoded.error();
    EXPECT_EQ(*decoded, v.bytes) << v.text;
  }
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  for (std::size_t length = 0; length <= every_byte.size(); length += 85) {
    const std::string bytes = every_byte.substr(every_byte.size() - length);
    const auto decoded = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64, RefusesAnythingButCanonicalPaddedText) {
  const char* refused[] = {
      // padding left out, cut short, or too much
      "Zg",
      "Zg=",
      "Zm8",
      "Zg===",
      "Z===",
      "====",
      "Zm9v====",
      // padding inside
      "Zg==Zg==",
      "Z=g=",
      // stray bits in the last character
      "Zh==",
      "Zm9=",
      // the URL-safe alphabet, white space, line breaks, bytes outside ASCII
      "Zm-v",
      "Zm_v",
      "Zm9v\n",
      " Zm9v",
      "Zm 9v",
      "Zm9v\r\nZg==",
      "Zm\xC3\xA9",
  };
  for (const char* text : refused) {
    const auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_EQ(decoded.error(), "not valid Base64");
  }
}

}  // namespace
}  // namespace velka
