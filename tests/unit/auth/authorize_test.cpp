#include "auth/authorize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velka {
namespace {

TEST(AuthorizeUrl, RealServicesGiveTheAuthorizePageWithFourParameters) {
  EXPECT_EQ(authorize_url(microsoft_endpoints()),
            "https://login.live.com/oauth20_authorize.srf"
            "?client_id=00000000402b5328"
            "&response_type=code"
            "&scope=service%3A%3Auser.auth.xboxlive.com%3A%3AMBI_SSL"
            "&redirect_uri=https%3A%2F%2Flogin.live.com%2Foauth20_desktop.srf");
}

TEST(AuthorizeUrl, OtherEndpointsChangeOnlyTheAddressesInIt) {
  MicrosoftEndpoints endpoints;
  endpoints.authorize = "http://127.0.0.1:8080/oauth20_authorize.srf";
  endpoints.redirect = "http://127.0.0.1:8080/oauth20_desktop.srf";
  EXPECT_EQ(authorize_url(endpoints),
            "http://127.0.0.1:8080/oauth20_authorize.srf"
            "?client_id=00000000402b5328"
            "&response_type=code"
            "&scope=service%3A%3Auser.auth.xboxlive.com%3A%3AMBI_SSL"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8080%2Foauth20_desktop.srf");
}

struct EncodeCase {
  std::string text;
  std::string encoded;
};

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  const EncodeCase cases[] = {
      {"", ""},
      {"ABCXYZabcxyz0189-._~", "ABCXYZabcxyz0189-._~"},
      {"a b", "a%20b"},
      {":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
      {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"%", "%25"},
      {"\xC3\xA9", "%C3%A9"},  // é
      {std::string("a\0b", 3), "a%00b"},
      {"\x7F\xFF", "%7F%FF"},
      {"service::user.auth.xboxlive.com::MBI_SSL",
       "service%3A%3Auser.auth.xboxlive.com%3A%3AMBI_SSL"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
}

TEST(PercentDecode, DecodesOnlyCompleteEscapesOfValidUtf8) {
  const EncodeCase cases[] = {
      // {text, decoded}
      {"", ""},
      {"M.C5%2Fab%3d", "M.C5/ab="},
      {"%41%62%7e", "Ab~"},
      {"%aF%C3%a9", "%aF%C3%a9"},  // \xAF is no UTF-8 lead: all stays
      {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%G1", "%G1"},
      {"%%41", "%A"},
      {"a+b", "a+b"},
      {"%FF", "%FF"},
      {"x%FFy", "x%FFy"},
      {"%C3", "%C3"},
      {"%20abc%20", " abc "},
      {"%00", std::string(1, '\0')},
      {"%2541", "%41"},  // decoded once only
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(percent_decode(c.text), c.encoded) << c.text;
}

TEST(PercentDecode, UndoesPercentEncode) {
  const std::string text = "service::x y/\xC3\xA9~+%";
  EXPECT_EQ(percent_decode(percent_encode(text)), text);
}

struct RedirectCase {
  std::string address;
  std::optional<std::string> code;
};

TEST(ParseRedirect, FindsTheFirstNonEmptyCodeInTheQuery) {
  const std::string page = "https://login.live.com/oauth20_desktop.srf";
  const RedirectCase cases[] = {
      {page + "?code=M.C5_BAY.2.U.abc&lc=1033", "M.C5_BAY.2.U.abc"},
      {page + "?lc=1033&code=M.C5%2Fab%3d", "M.C5/ab="},
      {page + "?code=&code=XYZ", "XYZ"},
      {page + "?code=", std::nullopt},
      {page + "?code", std::nullopt},
      {page + "?state=1&code=abc#code=zzz", "abc"},
      {page + "?state=1#code=zzz", std::nullopt},
      {page + "#code=zzz", std::nullopt},
      {page + "#x?code=zzz", "zzz"},  // the first "?" starts the query, wherever it is
      {page + "?CODE=abc", std::nullopt},
      {page + "?codes=abc", std::nullopt},
      {page + "?xcode=abc", std::nullopt},
      {page + "?code=%20abc%20", " abc "},
      {page + "?code=  abc  &x=1", "abc"},
      {page + "?code=%20%20&code=second", "  "},
      {page + "?code=   &code=second", "second"},
      {"  " + page + "?code=abc  \n", "abc"},
      {page + "?code=a+b", "a+b"},
      {page + "?code=%FF", "%FF"},
      {page + "?error=access_denied&error_description=The+user+has+denied+access", std::nullopt},
      {page, std::nullopt},
      {"", std::nullopt},
      {"?code=abc", "abc"},
      {page + "?&&code=abc&", "abc"},
  };
  for (const RedirectCase& c : cases) EXPECT_EQ(parse_redirect(c.address), c.code) << c.address;
}

}  // namespace
}  // namespace velka
