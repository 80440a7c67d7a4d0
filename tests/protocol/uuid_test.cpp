/*
 * Checks that the accepted spellings of a UUID lead to the same bytes and to one written form,
 * that malformed text gets an exact error, and that new_v7 makes ids that increase. Parsing is
 * tested with tables and with a sweep that puts each byte value in each place of the hyphenated
 * form and works out the expected result itself. The version 7 tests look at the bits of one id,
 * then at long runs from one thread and from two. Order, equality and hashing are checked too,
 * since sorted and hashed containers depend on them.
 */
#include "protocol/uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace vusk {
namespace uuid_test {

constexpr const char* kCanonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";

TEST(Uuid, AcceptsEveryFormAndWritesTheCanonicalOne) {
  // Letter case is free in the digits and in the urn prefix. Braces and prefix go with the
  // hyphenated form; around 32 bare digits they are an error, as the table of error texts shows.
  const char* forms[] = {
      "67e55044-10b1-426f-9247-bb680e5fe0c8",
      "67E55044-10B1-426F-9247-BB680E5FE0C8",
      "67e5504410b1426f9247bb680e5fe0c8",
      "67E5504410B1426F9247BB680E5FE0C8",
      "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
      "{67E55044-10B1-426F-9247-BB680E5FE0C8}",
      "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
      "URN:UUID:67E55044-10B1-426F-9247-BB680E5FE0C8",
      "Urn:Uuid:67e55044-10B1-426f-9247-bb680e5fe0c8",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const auto id = Uuid::parse(form);
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(id->str(), kCanonical);
  }
}

TEST(Uuid, ReadsTheDigitsInOrder) {
  const auto id = Uuid::parse("00112233-4455-6677-8899-aabbccddeeff");
  ASSERT_TRUE(id.has_value());
  // The sixteen bytes all differ, so a group stored in reversed byte order would show up.
  const std::array<std::uint8_t, 16> expected = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(id->bytes(), expected);
  EXPECT_FALSE(id->is_nil());
  EXPECT_TRUE(Uuid::parse("00000000-0000-0000-0000-000000000000")->is_nil());
  EXPECT_EQ(Uuid().str(), "00000000-0000-0000-0000-000000000000");

  std::string out = "id=";
  id->append_to(out);
  EXPECT_EQ(out, "id=00112233-4455-6677-8899-aabbccddeeff");
}

TEST(Uuid, OrdersByBytes) {
  // The first byte decides, 0x0f against 0x10, although the other bytes of the lower id are all
  // larger. A comparison starting from the last byte would give the opposite answer.
  const auto low = *Uuid::parse("0fffffff-ffff-ffff-ffff-ffffffffffff");
  const auto high = *Uuid::parse("10000000-0000-0000-0000-000000000000");
  EXPECT_LT(low, high);
  EXPECT_LT(Uuid(), low);
}

TEST(Uuid, ErrorTexts) {
  struct Case {
    const char* input;
    const char* reason;
  };
  // A character that is neither digit nor hyphen is reported before any count. Without hyphens the
  // length is checked next; with them the number of groups, then the first group of wrong length.
  // Character positions start at 1 and include a brace or prefix, so the Z after the 9 characters
  // of urn:uuid: and 35 more is at 45. Group numbers start at 0.
  const Case cases[] = {
      {"", "invalid length: found 0"},
      {"67e5504410b1426f9247bb680e5fe0c", "invalid length: found 31"},
      {"67e5504410b1426f9247bb680e5fe0c80", "invalid length: found 33"},
      {"67e5504g-10b1-426f-9247-bb680e5fe0c8", "invalid character: found `g` at 8"},
      {"67e5504410b1426f9247bb680e5fe0cx", "invalid character: found `x` at 32"},
      // An unclosed brace is not the braced form, so the brace itself is the fault.
      {"{67e55044-10b1-426f-9247-bb680e5fe0c8", "invalid character: found `{` at 1"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0cZ}", "invalid character: found `Z` at 37"},
      {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0cZ", "invalid character: found `Z` at 45"},
      {"uuid:67e55044-10b1-426f-9247-bb680e5fe0c8", "invalid character: found `u` at 1"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c\xC3\xA9", "invalid character: found `\xC3\xA9` at 36"},
      {"67e55044-10b1-\xE2\x82\xAC", "invalid character: found `\xE2\x82\xAC` at 15"},
      {"67e55044 10b1 426f 9247 bb680e5fe0c8", "invalid character: found ` ` at 9"},
      {"67e55044-10b1-426f-9247", "invalid group count: expected 5, found 4"},
      {"67e55044-10b1-426f-9247-bb68-0e5fe0c8", "invalid group count: expected 5, found 6"},
      {"{67e5504410b1426f9247bb680e5fe0c8}", "invalid group count: expected 5, found 1"},
      {"urn:uuid:67e5504410b1426f9247bb680e5fe0c8", "invalid group count: expected 5, found 1"},
      {"67e5504-410b1-426f-9247-bb680e5fe0c8",
       "invalid group length in group 0: expected 8, found 7"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c",
       "invalid group length in group 4: expected 12, found 11"},
      {"urn:uuid:67e55044-10b-1426f-9247-bb680e5fe0c8",
       "invalid group length in group 1: expected 4, found 3"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0c80}",
       "invalid group length in group 4: expected 12, found 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto id = Uuid::parse(c.input);
    ASSERT_FALSE(id.has_value());
    EXPECT_EQ(id.error(), std::string("UUID parsing failed: ") + c.reason);
  }
}

// The hyphenated form has a decoder of its own that takes eight digits at once: every byte in
// every place must read (or fail) as the general rules say.
TEST(Uuid, EveryByteInEveryPlaceOfTheHyphenatedForm) {
  const std::string base = "00112233-4455-6677-8899-aabbccddeeff";
  const auto is_hex = [](int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  for (std::size_t at = 0; at < base.size(); ++at) {
    // Zero-based places of the four hyphens between groups of 8, 4, 4, 4 and 12 digits.
    const bool hyphen_place = at == 8 || at == 13 || at == 18 || at == 23;
    for (int c = 0; c < 256; ++c) {
      std::string text = base;
      text[at] = static_cast<char>(c);
      SCOPED_TRACE(testing::Message() << "byte " << c << " at " << at);
      const auto id = Uuid::parse(text);
      if (hyphen_place ? c == '-' : is_hex(c)) {
        ASSERT_TRUE(id.has_value()) << id.error();
        // An upper-case digit is accepted but written in lower case, so the expected text is the
        // changed input in lower case.
        std::string lower = text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(id->str(), lower);
        continue;
      }
      ASSERT_FALSE(id.has_value());
      std::string reason;
      // A hyphen in a digit's place cuts one group in two, which makes six. At the very start it
      // leaves an empty first group, which still counts.
      if (c == '-') {
        reason = "invalid group count: expected 5, found 6";
      } else if (is_hex(c)) {
        // A digit in a hyphen's place joins its two neighbours, which leaves four groups.
        reason = "invalid group count: expected 5, found 4";
      } else {
        // A single byte from 0x80 up is not valid UTF-8 among ASCII characters, so the message
        // shows the replacement character U+FFFD in its place.
        const std::string shown = c < 0x80 ? std::string(1, static_cast<char>(c)) : "\xEF\xBF\xBD";
        reason = "invalid character: found `" + shown + "` at " + std::to_string(at + 1);
      }
      EXPECT_EQ(id.error(), "UUID parsing failed: " + reason);
    }
  }
}

TEST(Uuid, V7CarriesTimeVersionAndVariant) {
  const auto ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // Reading the clock on both sides of the call gives bounds for the time in the id without
  // knowing it exactly. This relies on the system clock not being set back in between.
  const std::int64_t before = ms();
  const Uuid id = Uuid::new_v7();
  const std::int64_t after = ms();

  const auto& b = id.bytes();
  std::int64_t stamp = 0;
  // The first six bytes hold the Unix time in milliseconds, highest byte first, so each step
  // shifts the earlier bytes up by eight bits.
  for (int i = 0; i < 6; ++i) stamp = stamp << 8 | b[i];
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(b[6] >> 4, 7);
  // The two top bits are binary 10, the variant of standard UUIDs, which makes the first digit of
  // the fourth group 8, 9, a or b.
  EXPECT_EQ(b[8] >> 6, 2);
  EXPECT_EQ(id.str()[14], '7');
}

TEST(Uuid, V7IncreasesWithinOneProcess) {
  std::vector<Uuid> ids(100'000);
  for (Uuid& id : ids) id = Uuid::new_v7();
  // Looks for a neighbouring pair whose left id is greater than or equal to the right one. Finding
  // none means the run is strictly increasing, so a repeated id fails as well. Ids made in the
  // same millisecond must also be in order, which the time alone cannot provide.
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) == ids.end());
  EXPECT_EQ(std::unordered_set<Uuid>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(Uuid, V7FromTwoThreadsStaysOrderedAndDistinct) {
  constexpr std::size_t kEach = 50'000;
  std::vector<Uuid> a(kEach);
  std::vector<Uuid> b(kEach);
  const auto fill = [](std::vector<Uuid>& out) {
    for (Uuid& id : out) id = Uuid::new_v7();
  };
  // std::thread copies its arguments, so std::ref is needed for the threads to fill these vectors.
  // Each thread writes to its own vector, and the joins come before the first read.
  std::thread first(fill, std::ref(a));
  std::thread second(fill, std::ref(b));
  first.join();
  second.join();

  EXPECT_TRUE(std::adjacent_find(a.begin(), a.end(), std::greater_equal<>()) == a.end());
  EXPECT_TRUE(std::adjacent_find(b.begin(), b.end(), std::greater_equal<>()) == b.end());
  std::unordered_set<Uuid> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  // Neither run would reveal an id handed to both threads; the merged set would then hold fewer
  // than 100,000.
  EXPECT_EQ(all.size(), 2 * kEach);
  // Made after both threads finished, so it sorts after everything they made.
  const Uuid later = Uuid::new_v7();
  EXPECT_GT(later, a.back());
  EXPECT_GT(later, b.back());
}

TEST(Uuid, EqualIdsHashEqual) {
  // The two inputs differ in case and braces, so equal hashes show that the hash follows the value
  // and not the text it came from.
  const auto x = *Uuid::parse(kCanonical);
  const auto y = *Uuid::parse("{67E55044-10B1-426F-9247-BB680E5FE0C8}");
  EXPECT_EQ(std::hash<Uuid>()(x), std::hash<Uuid>()(y));
}

}  // namespace uuid_test
}  // namespace vusk
