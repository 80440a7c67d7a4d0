#include "core/engine/text.h"

#include <gtest/gtest.h>

namespace vusk {
namespace text_test {

TEST(Text, TrimsUnicodeWhiteSpace) {
  // U+00A0 and U+3000 are White_Space; U+200B (zero width space) is not.
  EXPECT_EQ(trim_white_space(" \t\u00a0 a b \n\u3000"), "a b");
  EXPECT_EQ(trim_white_space("\u200b a"), "\u200b a");
  EXPECT_EQ(trim_white_space(" \r\n "), "");
  EXPECT_EQ(trim_white_space_end("  a b \u2028"), "  a b");
  EXPECT_EQ(trim_white_space_end(""), "");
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
