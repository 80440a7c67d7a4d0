/*
 * Tests the JSON reader, value tree and writer from the caller's side, with exact expected texts.
 * Malformed documents go through parse and are compared by full message, line and column included,
 * while accepted ones are checked through the accessors of the returned tree or by turning it back
 * into text with dump. Further tests call format_double, write_string, is_utf8 and is_text_of
 * directly, and the last one pulls tokens from a Reader without building a tree. The tests share
 * no state, just small helpers that build input or fetch the error text.
 */
#include "protocol/json.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vusk::json {
namespace json_test {

// Returns a marker text when parsing succeeds, so an input that should have failed shows up as a
// plain string mismatch instead of a read of an error that is not there.
std::string parse_error(std::string_view text) {
  auto r = parse(text);
  if (r) return "(no error)";
  return r.error().message;
}

// Makes a view without copying, so the characters behind the string_view must outlive the span.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct SyntaxCase {
  std::string_view text;
  std::string_view error;
};

TEST(JsonReader, SyntaxErrorsNameTheProblemAndWhere) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {R"("ab\)", "EOF while parsing a string at line 1 column 4"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[tru]", "expected ident at line 1 column 5"},
      {"fals", "EOF while parsing a value at line 1 column 4"},
      {"nUll", "expected ident at line 1 column 2"},
      {"[falsy]", "expected ident at line 1 column 6"},
      {"truex", "trailing characters at line 1 column 5"},
      {"x", "expected value at line 1 column 1"},
      {"[,1]", "expected value at line 1 column 2"},
      {R"({"a":})", "expected value at line 1 column 6"},
      {"]", "expected value at line 1 column 1"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "invalid escape at line 1 column 6"},
      {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "invalid number at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[-1.5e309]", "number out of range at line 1 column 9"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {R"({"a":1,2:3})", "key must be a string at line 1 column 8"},
      {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\uD800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 9"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"\"a\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
       "column 3"},
      {"[\n1,\n  x]", "expected value at line 3 column 3"},
      {"[1,\r\n", "EOF while parsing a value at line 2 column 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // EXPECT rather than ASSERT, so one wrong message does not hide the results of the cases after
    // it.
    EXPECT_EQ(parse_error(c.text), c.error);
    // Bytes go through the same reader.
    auto b = parse(as_bytes(c.text));
    // Must hold before error() is read on the next line; a failure here leaves the whole test.
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().message, c.error);
  }
}

TEST(JsonReader, BlanksAroundTheDocumentAreAllowed) {
  // Puts space, tab, carriage return and line feed around the document and blanks between tokens;
  // the dump then shows that none of them reach the tree.
  auto v = parse(" \t\r\n[ 1 , { \"a\" : null } ]\n ");
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ(dump(*v), R"([1,{"a":null}])");
}

// Repeats open, then inner, then close, so close has to undo exactly one open. With 2 levels,
// "[{\"k\":" and "}]" around 0 give [{"k":[{"k":0}]}], which is four containers deep because each
// repeat opens two.
std::string nested(int levels, std::string_view open, std::string_view inner,
                   std::string_view close) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

TEST(JsonReader, NestingStopsAt128Levels) {
  // 127 open containers are the deepest accepted, and arrays and objects count alike.
  EXPECT_TRUE(parse(nested(127, "[", "", "]")));
  EXPECT_TRUE(parse(nested(127, R"({"a":)", "1", "}")));
  // The error is raised at the bracket that opens level 128, before any closing bracket is seen.
  EXPECT_EQ(parse_error(nested(128, "[", "", "]")),
            "recursion limit exceeded at line 1 column 128");
  // Mixed containers share one count. Each repeat is 6 characters and 2 levels, so 63 repeats end
  // at column 378 and level 126; the next "[" is level 127 at column 379 and the "{" after it is
  // level 128 at column 380.
  EXPECT_EQ(parse_error(nested(64, "[{\"k\":", "0", "}]")),
            "recursion limit exceeded at line 1 column 380");
  // Depth is per level, not per container seen: long flat documents read.
  std::string flat = "[";
  // A thousand sibling arrays never go deeper than two levels, so a counter that failed to come
  // back down on closing would fail here.
  for (int i = 0; i < 1000; ++i) flat += i ? ",[]" : "[]";
  EXPECT_TRUE(parse(flat + "]"));
}

TEST(JsonReader, StringsAreUtf8AndEscapesDecode) {
  auto v = parse(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4e2d\uD83D\uDE00", "\u0000x"])");
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ((*v)[0].as_string(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ((*v)[1].as_string(), "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
  // The explicit length is needed because a string built from the bare literal would stop at the
  // NUL.
  EXPECT_EQ((*v)[2].as_string(), std::string("\0x", 2));

  // Raw multi-byte characters, long enough that the chunked scan meets them mid-chunk.
  std::string raw = "\"abcdefghijklmn\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 and more text\x7f\"";
  auto r = parse(as_bytes(raw));
  ASSERT_TRUE(r) << r.error().message;
  // Without its two quotes the input equals the result byte for byte; 0x7f is not among the
  // control characters that must be escaped.
  EXPECT_EQ(r->as_string(), raw.substr(1, raw.size() - 2));

  const std::string_view bad[] = {
      "\xc0\x80",          // overlong
      "\xe0\x80\x80",      // overlong
      "\xed\xa0\x80",      // surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\xf5\x80\x80\x80",
      "\x80",      // lone continuation
      "\xe2\x82",  // cut short
      "\xc3(",
  };
  for (std::string_view b : bad) {
    // Two bytes of opening syntax and twenty of filler put the bad sequence at column 23. The
    // reported column is that of its first byte, even where a later byte is what breaks it, as in
    // "\xc3(".
    std::string doc = "[\"0123456789abcdefghij" + std::string(b) + "\"]";
    SCOPED_TRACE(doc);
    EXPECT_EQ(parse_error(doc), "invalid unicode code point at line 1 column 23");
    auto e = parse(as_bytes(doc));
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().message, "invalid unicode code point at line 1 column 23");
  }
}

// The document is checked as a whole in blocks; a sequence must be judged the same wherever it
// falls against a block's edge, and one cut short by the end of the input is no sequence.
TEST(JsonReader, Utf8IsJudgedTheSameAtEveryPlace) {
  // Several of these sit right at a limit: U+FFFF, U+10FFFF and U+D7FF, the last code point before
  // the surrogates. The bad list holds their neighbours on the far side, such as \xed\xa0\x80 for
  // the first surrogate.
  const std::string_view good[] = {"\xc3\xa9",         "\xe4\xb8\xad",     "\xef\xbf\xbf",
                                   "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf"};
  const std::string_view bad[] = {
      "\xc0\x80",         "\xc1\xbf",         "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf",
      "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff",         "\x80",         "\xe2\x82",
      "\xf0\x9f\x98"};
  // Seventy successive offsets move each sequence across every alignment of a block of up to 64
  // bytes.
  for (std::size_t pad = 0; pad < 70; ++pad) {
    const std::string before(pad, 'a');
    for (std::string_view g : good) {
      SCOPED_TRACE(testing::Message() << "pad " << pad << " good " << testing::PrintToString(g));
      EXPECT_TRUE(is_utf8(before + std::string(g)));
      // The second string holds an escape before the same sequence, so the character is checked
      // both in text that equals its source and in text that needs decoding.
      auto v = parse("[\"" + before + std::string(g) + "\", \"\\n" + std::string(g) + "\"]");
      ASSERT_TRUE(v) << v.error().message;
      EXPECT_EQ((*v)[0].as_string(), before + std::string(g));
      EXPECT_EQ((*v)[1].as_string(), "\n" + std::string(g));
    }
    for (std::string_view b : bad) {
      SCOPED_TRACE(testing::Message() << "pad " << pad << " bad " << testing::PrintToString(b));
      EXPECT_FALSE(is_utf8(before + std::string(b)));
      // Without the tail a cut-short sequence meets the end of the input; with it, an ASCII letter
      // stands where a continuation byte is due. Both must be refused.
      EXPECT_FALSE(is_utf8(before + std::string(b) + "tail"));
      // The opening bracket and quote take columns 1 and 2, so the sequence starts at pad + 3:
      // column 3 for pad 0, column 72 for pad 69.
      const std::string at = fmt::format(" at line 1 column {}", pad + 3);
      EXPECT_EQ(parse_error("[\"" + before + std::string(b) + "\"]"),
                "invalid unicode code point" + at);
      // Unclosed: the bad bytes still come before the end of the input.
      EXPECT_EQ(parse_error("[\"" + before + std::string(b)), "invalid unicode code point" + at);
    }
  }
  // Outside strings, and after an earlier fault, the first fault in reading order is the one told.
  EXPECT_EQ(parse_error("[1,\xff]"), "expected value at line 1 column 4");
  // The x at column 6 wins over the invalid byte at column 9, so a check of the whole document up
  // front must not report its own finding first.
  EXPECT_EQ(parse_error("[\"a\" x \"\xff\"]"), "expected `,` or `]` at line 1 column 6");
}

TEST(JsonReader, NumbersKeepTheirKind) {
  struct Case {
    std::string_view text;
    Value::Type type;
    double value;
  };
  // Plain integers become u64, or i64 when negative. A fraction or exponent makes f64 even for a
  // whole number such as 1e2, and so does an integer just past the 64-bit limits. Values too small
  // for a double read as zero, whereas ones too large are an error.
  const Case cases[] = {
      {"0", Value::Type::u64, 0},
      {"42", Value::Type::u64, 42},
      {"-42", Value::Type::i64, -42},
      {"1.5", Value::Type::f64, 1.5},
      {"1e2", Value::Type::f64, 100},
      {"1E-2", Value::Type::f64, 0.01},
      {"2.5e+3", Value::Type::f64, 2500},
      {"18446744073709551616", Value::Type::f64, 18446744073709551616.0},
      {"-9223372036854775809", Value::Type::f64, -9223372036854775809.0},
      {"1e-400", Value::Type::f64, 0},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       Value::Type::f64, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse(c.text);
    ASSERT_TRUE(v) << v.error().message;
    EXPECT_EQ(v->type(), c.type);
    // get_f64 converts the integer kinds too, so one column of doubles serves the whole table.
    EXPECT_EQ(*v->get_f64(), c.value);
  }
  auto max = parse("18446744073709551615");
  EXPECT_EQ(max->as_u64(), std::numeric_limits<std::uint64_t>::max());
  auto min = parse("-9223372036854775808");
  EXPECT_EQ(min->as_i64(), std::numeric_limits<std::int64_t>::min());
  auto neg_zero = parse("-0");
  // Integers have no negative zero, so "-0" has to be held as f64 to keep its sign.
  ASSERT_TRUE(neg_zero->is_f64());
  EXPECT_TRUE(std::signbit(neg_zero->as_f64()));
  auto neg_tiny = parse("-1e-400");
  ASSERT_TRUE(neg_tiny->is_f64());
  // Checked by sign bit because -0.0 == 0.0 would hide a sign lost in the underflow.
  EXPECT_TRUE(std::signbit(neg_tiny->as_f64()));
}

TEST(JsonTree, ObjectsKeepKeysInByteOrderAndTheLastRepeatWins) {
  auto v = parse(R"({"b":1,"a":2,"B":3,"\u00e9":4,"aa":5,"a":6})");
  ASSERT_TRUE(v) << v.error().message;
  // Order is by raw bytes: "B" (0x42) precedes "a" (0x61), a prefix precedes its longer key, and
  // the non-ASCII key comes last. Six members went in, but "a" keeps just its last value, 6.
  EXPECT_EQ(dump(*v), "{\"B\":3,\"a\":6,\"aa\":5,\"b\":1,\"\xc3\xa9\":4}");
  EXPECT_EQ(v->size(), 5u);
  // Keys alike in their first eight bytes, repeats among them, and nested levels.
  auto alike = parse(
      R"({"abcdefgh2":1,"abcdefgh":2,"z":[[1,{"y":1,"x":2}],[]],"abcdefgh1":3,"abcdefgh":4,"abcdefg":5})");
  ASSERT_TRUE(alike) << alike.error().message;
  // "abcdefgh" appears with 2 and later with 4, with other keys between. Sorting must keep track
  // of which came last among equal keys for 4 to survive.
  EXPECT_EQ(dump(*alike),
            R"({"abcdefg":5,"abcdefgh":4,"abcdefgh1":3,"abcdefgh2":1,"z":[[1,{"x":2,"y":1}],[]]})");
}

TEST(JsonTree, LargeObjectsSortAndAFailedObjectLeavesNothingBehind) {
  // Past the reader's small-object path: 40 keys backwards, each given twice.
  std::string text = "{";
  for (int round = 0; round < 2; ++round) {
    // The first round gives k07 the value 7 and the second gives it 107. Zero padding makes byte
    // order match number order, which the loop over the result relies on.
    for (int i = 39; i >= 0; --i) text += fmt::format(R"("k{:02}":{},)", i, round * 100 + i);
  }
  // Overwrites the comma left by the last member, since a trailing comma would be refused.
  text.back() = '}';
  auto big = parse(text);
  ASSERT_TRUE(big) << big.error().message;
  ASSERT_EQ(big->size(), 40u);
  int expected = 0;
  for (const auto& [key, value] : big->as_object()) {
    EXPECT_EQ(key, fmt::format("k{:02}", expected));
    EXPECT_EQ(value, Value(100 + expected));
    ++expected;
  }
  // Members of objects that failed part way must not reach the next objects read.
  for (std::string_view bad :
       {R"({"b":1,"a":{"y":2,"x":[{"q":1,"p":)", R"({"b":1,"a":{"y":2,"x":})"}) {
    EXPECT_FALSE(parse(bad));
    auto next = parse(R"({"d":{"f":1,"e":2},"c":3})");
    ASSERT_TRUE(next) << next.error().message;
    // The broken texts use none of the keys c, d, e and f, so a leftover member would show as an
    // extra key at some level of this dump.
    EXPECT_EQ(dump(*next), R"({"c":3,"d":{"e":2,"f":1}})");
  }
}

TEST(JsonTree, ObjectsKeepMapRulesWhenBuilt) {
  // A repeated key in a list keeps its first value, as a map's constructor does.
  Value::Object o{{"b", Value(1)}, {"a", Value(2)}, {"b", Value(3)}};
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.begin()->first, "a");
  EXPECT_EQ(o.at("b"), Value(1));
  // Unlike operator[], at() throws for a missing key.
  EXPECT_THROW((void)o.at("zz"), std::out_of_range);
  // Neither this nor emplace touches an existing member; the unchanged 2 read below shows that.
  EXPECT_FALSE(o.try_emplace("a", 9).second);
  EXPECT_FALSE(o.emplace("a", 9).second);
  EXPECT_EQ(o["a"], Value(2));
  // False means that no member was added, not that nothing happened: the value is replaced.
  EXPECT_FALSE(o.insert_or_assign("a", Value(7)).second);
  EXPECT_EQ(o["a"], Value(7));
  EXPECT_TRUE(o.insert_or_assign(std::string("c"), Value(4)).second);
  // A hint that does not fit is only a hint.
  o.emplace_hint(o.end(), "B", Value(5));
  o.emplace_hint(o.end(), "d", Value(6));
  EXPECT_EQ(dump(Value(o)), R"({"B":5,"a":7,"b":1,"c":4,"d":6})");
  EXPECT_EQ(o.count("c"), 1u);
  EXPECT_EQ(o.erase("c"), 1u);
  EXPECT_EQ(o.erase("c"), 0u);
  EXPECT_FALSE(o.contains("c"));
  EXPECT_EQ(o.find("c"), o.end());
  // Equality does not depend on the order members went in.
  Value::Object other;
  // Fills the second object in a different order from the first, using operator[] to create each
  // member.
  for (std::string_view k : {"d", "b", "a", "B"}) other[k] = o[k];
  EXPECT_EQ(other, o);
  other["d"] = 0;
  EXPECT_NE(other, o);
}

TEST(JsonTree, IsTextOfTakesOnlyTheWritersOwnText) {
  const auto v = parse(R"({"a":[1,-2,2.5,"x\n\u0001é",null,true],"b":{}})");
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_TRUE(is_text_of(*v, dump(*v)));
  // Several of these parse to a tree equal to v, so comparing values would accept them. They
  // differ from the writer's output in a trailing blank, member order, 2.50 for 2.5, other escape
  // spellings, an extra comma, a repeated member or a missing one.
  for (std::string_view other : {
           R"({"a":[1,-2,2.5,"x\n\u0001é",null,true],"b":{} })",
           R"({"b":{},"a":[1,-2,2.5,"x\n\u0001é",null,true]})",
           R"({"a":[1,-2,2.50,"x\n\u0001é",null,true],"b":{}})",
           R"({"a":[1,-2,2.5,"x\n\u0001\u00e9",null,true],"b":{}})",
           R"({"a":[1,-2,2.5,"x\u000a\u0001é",null,true],"b":{}})",
           R"({"a":[1,-2,2.5,"x\n\u0001é",null,true],"b":{}})"
           R"(,)",
           R"({"a":[1,-2,2.5,"x\n\u0001é",null,true],"b":{},"b":{}})",
           R"({"a":[1,-2,2.5,"x\n\u0001é",null,true]})",
       }) {
    EXPECT_FALSE(is_text_of(*v, other)) << other;
  }
}

TEST(JsonTree, AccessorsWalkTrees) {
  auto v = parse(R"({"type":"changes","n":-3,"big":18446744073709551615,"f":2.5,"ok":true,
                     "list":[1,"x",null],"sub":{"k":"v"}})");
  ASSERT_TRUE(v) << v.error().message;
  // Reading through a const reference selects the const operator[], which yields null for an
  // absent key; the non-const one used on built further down creates members.
  const Value& t = *v;
  EXPECT_EQ(*t["type"].get_string(), "changes");
  EXPECT_EQ(t["n"].get_i64(), -3);
  // Typed getters refuse what does not fit instead of wrapping: -3 has no u64 form, and the
  // largest u64 has no i64 form.
  EXPECT_EQ(t["n"].get_u64(), std::nullopt);
  EXPECT_EQ(t["big"].get_i64(), std::nullopt);
  EXPECT_EQ(t["big"].get_u64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(t["f"].get_f64(), 2.5);
  EXPECT_EQ(t["n"].get_f64(), -3.0);
  EXPECT_EQ(t["ok"].get_bool(), true);
  EXPECT_EQ(t["list"].size(), 3u);
  EXPECT_TRUE(t["list"][2].is_null());
  EXPECT_EQ(t["sub"]["k"].as_string(), "v");
  EXPECT_TRUE(t["absent"].is_null());
  // Indexing a string by key gives null as well, so a chain of lookups needs no check at each
  // step.
  EXPECT_TRUE(t["type"]["not an object"].is_null());
  // find tells an absent member apart from one that is present and null, which operator[] cannot.
  EXPECT_EQ(t.find("absent"), nullptr);
  EXPECT_EQ(t["type"].get_array(), nullptr);

  // A default Value turns into an object on its first keyed write, and a new member turns into an
  // array on its first push_back.
  Value built;
  built["z"] = 1;
  built["a"]["nested"] = "x";
  built["list"].push_back(Value(-1));
  built["list"].push_back(Value(1.0));
  EXPECT_EQ(dump(built), R"({"a":{"nested":"x"},"list":[-1,1.0],"z":1})");
  EXPECT_TRUE(built.erase("z"));
  EXPECT_FALSE(built.erase("z"));
  // Integers compare by value whatever type they were made from.
  EXPECT_EQ(Value(5), Value(std::uint64_t{5}));
  // A non-negative signed integer is stored as u64, which gives equal integers one representation.
  EXPECT_EQ(Value(std::int64_t{5}).type(), Value::Type::u64);
  Value expected(Value::Object{{"a", Value(Value::Array{1, -2, 3.5})}});
  EXPECT_EQ(*parse(R"({"a":[1,-2,3.5]})"), expected);
}

TEST(JsonTree, CompactTextRoundTrips) {
  struct Doc {
    std::string_view in;
    std::string_view out;
  };
  const Doc docs[] = {
      {R"({"a":[true,false,null],"b":{"c":"d\n\"e\""},"n":[0,-1,18446744073709551615,1.5,1e300]})",
       R"({"a":[true,false,null],"b":{"c":"d\n\"e\""},"n":[0,-1,18446744073709551615,1.5,1e300]})"},
      {"[ ]", "[]"},
      {"{ }", "{}"},
      {"[1.0, 1E2, -0.0, 0.5e1]", "[1.0,100.0,-0.0,5.0]"},
      {R"("\u0001\u001f\u007f\/")", "\"\\u0001\\u001f\x7f/\""},
  };
  for (const auto& d : docs) {
    auto v = parse(d.in);
    ASSERT_TRUE(v) << v.error().message;
    EXPECT_EQ(dump(*v), d.out);
  }
}

TEST(JsonWriter, FloatsInShortestForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  // A finite number always carries ".0", a fraction or an exponent, so it reads back as f64 and
  // not as an integer. The rows bracket the changes of notation: 1e15 is written out but 1e16 is
  // not, and 1e-5 is written out but 1e-6 is not. NaN and the infinities have no JSON form and
  // become null.
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {123.456, "123.456"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e15, "1000000000000000.0"},
      {1.2345e15, "1234500000000000.0"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {-2.5e20, "-2.5e20"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {1e-5, "0.00001"},
      {1.25e-5, "0.0000125"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_double(c.value), c.text);
  }
}

TEST(JsonWriter, FloatsReadBackExactly) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(20240501);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread over the whole range of exponents and both signs, which evenly
    // drawn values would not do.
    double d = std::bit_cast<double>(rng());
    // Non-finite values are written as null and could not come back as numbers.
    if (!std::isfinite(d)) continue;
    std::string text = format_double(d);
    auto v = parse(text);
    ASSERT_TRUE(v) << text;
    ASSERT_TRUE(v->is_f64()) << text;
    // Compares bits, so a lost sign on zero would count as a difference.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(v->as_f64()), std::bit_cast<std::uint64_t>(d)) << text;
  }
}

TEST(JsonWriter, StringsEscapeOnlyWhatMustBe) {
  constexpr char raw[] = "a\"b\\c/\n\r\t\b\f\x01\x1f\x7f \xc3\xa9\0";
  std::string out;
  write_string(std::string_view(raw, sizeof raw - 1), out);
  EXPECT_EQ(out, "\"a\\\"b\\\\c/\\n\\r\\t\\b\\f\\u0001\\u001f\x7f \xc3\xa9\\u0000\"");
  // Long runs go through the chunked scan; escapes at every offset are found.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string s(40, 'x');
    // Places the one character needing an escape at each position in turn, so a scan that skips a
    // byte at a chunk's edge or in the remainder is caught by the read back.
    s[at] = '"';
    std::string w;
    write_string(s, w);
    auto back = parse(w);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->as_string(), s);
  }
}

TEST(JsonWriter, IntegersAtTheLimits) {
  EXPECT_EQ(dump(Value(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
  // The minimum has no positive counterpart in int64_t, so a writer that simply negates before
  // printing digits would overflow here.
  EXPECT_EQ(dump(Value(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(dump(Value(std::numeric_limits<double>::quiet_NaN())), "null");
}

TEST(JsonReader, PullsTokensAndRawValues) {
  Reader in(R"({"type":"changes","data":{"id":[1,{"x":"y"}]},"n":7})");
  ASSERT_EQ(in.peek(), '{');
  ASSERT_TRUE(in.begin_object());
  // Belongs to one container: it has to be true before the first next_key or next_element call,
  // and it is set to true again for the array below.
  bool first = true;
  std::string_view key;
  std::vector<std::string> seen;
  for (;;) {
    Reader::Next n = in.next_key(first, key);
    // A failure must leave the loop here, since end is the only other way out.
    ASSERT_NE(n, Reader::Next::fail) << in.error().message;
    if (n == Reader::Next::end) break;
    // Copied into a string because key is handed to next_key again on the next round.
    seen.emplace_back(key);
    if (key == "data") {
      std::string_view raw;
      // Yields the member's source text unparsed. Each value must be consumed, by this or by
      // skip_value, before the next key is asked for.
      ASSERT_TRUE(in.raw_value(raw));
      EXPECT_EQ(raw, R"({"id":[1,{"x":"y"}]})");
    } else {
      ASSERT_TRUE(in.skip_value());
    }
  }
  EXPECT_TRUE(in.finish());
  EXPECT_EQ(seen, (std::vector<std::string>{"type", "data", "n"}));

  Reader bad(R"([1,{"x":tru}])");
  ASSERT_TRUE(bad.begin_array());
  first = true;
  EXPECT_EQ(bad.next_element(first), Reader::Next::item);
  EXPECT_TRUE(bad.skip_value());
  EXPECT_EQ(bad.next_element(first), Reader::Next::item);
  // Skipping still checks syntax: the "}" at column 12 stands where the e of true is due.
  EXPECT_FALSE(bad.skip_value());
  EXPECT_EQ(bad.error().message, "expected ident at line 1 column 12");
}

}  // namespace json_test
}  // namespace vusk::json
