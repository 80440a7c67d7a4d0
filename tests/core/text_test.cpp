#include "core/engine/text.h"

#include <gtest/gtest.h>

#include <string>

namespace vusk {
namespace text_test {

TEST(Text, TrimsUnicodeWhiteSpace) {
  // U+00A0 and U+3000 are White_Space; U+200B (zero width space) is not.
  EXPECT_EQ(trim_white_space(" \t\u00a0 a b \n\u3000"), "a b");
  EXPECT_EQ(trim_white_space("\u200b a"), "\u200b a");
  EXPECT_EQ(trim_white_space(" \r\n "), "");
  EXPECT_EQ(trim_white_space_end("  a b \u2028"), "  a b");
  EXPECT_EQ(trim_white_space_end(""), "");
  // In ASCII, White_Space is tab to carriage return and the space; U+001C to U+001F are not.
  for (int c = 0; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    const bool white = c == ' ' || (c >= '\t' && c <= '\r');
    EXPECT_EQ(trim_white_space(one).empty(), white) << c;
    EXPECT_EQ(trim_white_space_end("a" + one), white ? "a" : "a" + one) << c;
  }
}

TEST(Text, Slugs) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Q3 Launch: Plan!", "q3-launch-plan"},
      {"  --  ", ""},
      {"Ünïcode Straße", "ünïcode-straße"},
      {"ROAD\u2167map", "road\u2177map"},  // a Roman numeral is numeric and lower-cases
      {"a__b", "a-b"},
      {"Über\u00bd", "über\u00bd"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(slug(in), out) << in;
}

}  // namespace text_test
}  // namespace vusk
