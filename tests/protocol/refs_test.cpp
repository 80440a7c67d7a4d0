#include "protocol/refs.h"

#include <gtest/gtest.h>

namespace vusk::refs {
namespace {

constexpr std::string_view kId = "0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07";

std::string link(std::string_view label, std::string_view path) {
  return "[" + std::string(label) + "](vusk://" + std::string(path) + ")";
}

TEST(PlainRefs, Cases) {
  const std::string page = "page/" + std::string(kId);
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"no links [here] (at all)", "no links [here] (at all)"},
      {"see " + link("Plan", page) + " now", "see Plan now"},
      {link("A", page) + " and " + link("B", "project/ab"), "A and B"},
      {link("T", "task/" + std::string(kId) + "?comment=AB-12"), "T"},
      {link("T", "task/ab?comment="), link("T", "task/ab?comment=")},
      {link("T", "task/ab?comment=xyz"), link("T", "task/ab?comment=xyz")},
      {link("Up", "person/ABCDEF"), "Up"},
      {link("S", "channel/a/b"), link("S", "channel/a/b")},
      {link("S", "channel/a b"), link("S", "channel/a b")},
      {link("G", "page/abg"), link("G", "page/abg")},
      {link("K", "Page/ab"), link("K", "Page/ab")},
      {link("L", "label/ab"), link("L", "label/ab")},
      {link("", page), ""},
      {link("a]b)c", "page/ab"), "a]b)c"},
      {"[one\n" + link("two", "page/ab"), "[one\ntwo"},
      {"[x [y](vusk://page/ab)", "[x y"},
      {"[x](vusk://page/ab", "[x](vusk://page/ab"},
      {"[x](vusk://pageab)", "[x](vusk://pageab)"},
      {"[x](https://page/ab) @Ada", "[x](https://page/ab) @Ada"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_refs(c.in), c.out) << c.in;
}

TEST(PlainRefs, RefIdTest) {
  EXPECT_TRUE(is_ref_id("ab"));
  EXPECT_TRUE(is_ref_id("--"));
  EXPECT_TRUE(is_ref_id(kId));
  EXPECT_FALSE(is_ref_id(""));
  EXPECT_FALSE(is_ref_id("abg"));
  EXPECT_FALSE(is_ref_id("a b"));
}

}  // namespace
}  // namespace vusk::refs
