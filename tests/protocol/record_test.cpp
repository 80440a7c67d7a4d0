/*
 * Tests how records, enums and custom codecs turn into JSON text and value trees and back. Small
 * fixture types get a Describe table or a Codec of their own, and the tests then run them through
 * from_text, from_value, to_text and to_value. Most failures go through check_errors, which
 * expects a message with a position from text and usually the same message without one from a
 * tree. The expected columns are exact, so a change to a shared literal such as kTag shifts
 * numbers in several tests. The specializations have to come before the first test that uses their
 * type.
 */
#include "protocol/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vusk::json {
namespace {

// Three, two and one enumerators, because the unknown variant message words its list by count:
// "expected one of `light`, `dark`, `dim`", then "expected `yes` or `no`", then "expected `only`".
enum class Shade { light, dark, dim };
enum class Answer { yes, no };
enum class Solo { only };

// Label-like: required fields, an enum, an optional and a defaulted one.
struct Tag {
  Uuid id;
  std::string name;
  Shade shade{};
  std::optional<std::string> color;
  // Neither empty nor the "n" used in kTag, so a test can tell a kept initializer from a value
  // that was read or cleared.
  std::string note = "plain";

  bool operator==(const Tag&) const = default;
};

// Nests a record and a list of them, and ends in fields the array form may leave off.
struct Board {
  Uuid id;
  Tag main;
  std::vector<Tag> tags;
  double weight = 0;
  // A nonzero initializer: a reader that zeroed an absent count would give 0 and fail the checks
  // for 7.
  std::int32_t count = 7;
  Value meta;
  std::optional<DateTime> due;
  std::optional<Date> day;
  std::vector<double> scores;
  std::optional<double> ratio;

  // Compares the doubles with ==, so a Board holding a NaN is unequal even to itself. The
  // non-finite test therefore looks at single fields and messages and does not compare whole
  // boards.
  bool operator==(const Board&) const = default;
};

}  // namespace

// The unnamed namespace is closed for these specializations because a template can only be
// specialized in a namespace that encloses it, here vusk::json, and not in one nested inside.
template <>
struct Describe<Shade> {
  // Only the position ties a name to its enumerator, so this list has to keep the order of the
  // enum: index 2 is "dim" and Shade::dim is 2.
  static constexpr std::array<std::string_view, 3> names{"light", "dark", "dim"};
};
template <>
struct Describe<Answer> {
  static constexpr std::array<std::string_view, 2> names{"yes", "no"};
};
template <>
struct Describe<Solo> {
  static constexpr std::array<std::string_view, 1> names{"only"};
};

template <>
struct Describe<Tag> {
  static constexpr std::string_view name = "Tag";
  // The order of this tuple matters three times: it gives the positions in the array form, the
  // order in which missing fields are reported and the order of keys in compact text. Only note is
  // marked Missing::Default. A missing color still reads as absent, since it is an optional.
  static constexpr auto fields =
      std::tuple{Field{"id", &Tag::id}, Field{"name", &Tag::name}, Field{"shade", &Tag::shade},
                 Field{"color", &Tag::color}, Field{"note", &Tag::note, Missing::Default}};
};

template <>
struct Describe<Board> {
  using R = Board;
  static constexpr std::string_view name = "Board";
  // Four fields are required: id, main, tags and weight. The six after them can be missing from an
  // object, and from an array too, because each is marked either Missing::Default or Tail::MayEnd.
  // An array of 4 elements therefore reads, while one of 3 is reported as invalid length 3 against
  // all 10 fields.
  static constexpr auto fields = std::tuple{Field{"id", &R::id},
                                            Field{"main", &R::main},
                                            Field{"tags", &R::tags},
                                            Field{"weight", &R::weight},
                                            Field{"count", &R::count, Missing::Default},
                                            Field{"meta", &R::meta, Missing::Default},
                                            Field{"due", &R::due, Missing::Auto, Tail::MayEnd},
                                            Field{"day", &R::day, Missing::Auto, Tail::MayEnd},
                                            Field{"scores", &R::scores, Missing::Default},
                                            Field{"ratio", &R::ratio, Missing::Auto, Tail::MayEnd}};
};

namespace {

constexpr std::string_view kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// Has to describe the same record as tag(), field by field. It is 98 characters long, which is
// where columns such as 99 and 100 in the trailing characters test come from.
constexpr std::string_view kTag =
    R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"bug","shade":"dark","color":"red","note":"n"})";

// Dereferences the parse result unchecked, so kId has to stay a valid UUID.
Uuid id() { return *Uuid::parse(kId); }

Tag tag() { return Tag{id(), "bug", Shade::dark, "red", "n"}; }

// Gives the error message for text read straight into T. Success gives "(no error)", so a case
// that should fail but reads shows up as an ordinary mismatch.
template <class T>
std::string text_error(std::string_view text) {
  auto r = from_text<T>(text);
  return r ? "(no error)" : r.error().message;
}

// Takes the longer way, text to value tree to T. The "(bad tree: ...)" wrapper marks text that
// failed in parse, before from_value ran. Those messages carry a position, while the ones from
// from_value have none.
template <class T>
std::string tree_error(std::string_view text) {
  auto v = parse(text);
  if (!v) return "(bad tree: " + v.error().message + ")";
  auto r = from_value<T>(*v);
  return r ? "(no error)" : r.error().message;
}

// Holds views, not copies. Text built at run time has to live in a named string that outlasts the
// case array, which is why the tests keep locals such as note_null and six and do not build the
// text inside the braces.
struct ErrorCase {
  std::string_view text;
  std::string_view text_error;  // from text, with position
  std::string_view tree_error;  // from a value tree, message alone
};

// Runs each text through both paths. The checks are EXPECT, so one wrong case does not hide the
// ones after it, and the trace prints the text that failed.
template <class T>
void check_errors(std::span<const ErrorCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_error<T>(c.text), c.text_error);
    EXPECT_EQ(tree_error<T>(c.text), c.tree_error);
  }
}

TEST(Record, ObjectFormReadsEveryField) {
  auto r = from_text<Tag>(kTag);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, tag());
  auto v = from_value<Tag>(*parse(kTag));
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ(*v, tag());
  // Keys in any order, blanks anywhere.
  auto shuffled = from_text<Tag>(
      " {\n \"note\" : \"n\", \"color\":\"red\" ,\"shade\":\"dark\",\"name\":\"bug\",\"id\":\"" +
      std::string(kId) + "\"}\r\n");
  ASSERT_TRUE(shuffled) << shuffled.error().message;
  EXPECT_EQ(*shuffled, tag());
}

TEST(Record, UnknownKeysAreSkippedWhateverTheirValue) {
  // The extras are chosen to upset a careless skipper: the string under "c" holds a closing brace,
  // an escaped quote and a closing bracket, which must not count as structure. "Name" differs from
  // "name" only in case and holds a number, so matching keys without regard to case would fail
  // here.
  std::string with_extras = R"({"extra":[{"a":[1,{"b":null}],"c":"}\"]"},[],{}],"id":")" +
                            std::string(kId) +
                            R"(","Name":5,"name":"bug","x":-1.5e3,"shade":"dark","y":true,)"
                            R"("color":"red","z":{"nested":{"deeper":["\u00e9"]}},"note":"n"})";
  auto r = from_text<Tag>(with_extras);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, tag());
  auto v = from_value<Tag>(*parse(with_extras));
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ(*v, tag());
  // A skipped value must still be well formed.
  EXPECT_EQ(text_error<Tag>(R"({"extra":[1,}]})"), "expected value at line 1 column 13");
}

TEST(Record, DuplicateFieldFailsEvenWhenEqual) {
  std::string twice = R"({"id":")" + std::string(kId) + R"(","id":")" + std::string(kId) +
                      R"(","name":"bug","shade":"dark","color":null})";
  // Column 49 is the closing quote of the second "id": the first pair with its opening brace takes
  // 44 characters, the comma is 45 and the key is 46 to 49. The repeat is thus reported before its
  // value is read.
  EXPECT_EQ(text_error<Tag>(twice), "duplicate field `id` at line 1 column 49");
  // An escaped spelling is the same key.
  EXPECT_EQ(text_error<Tag>(R"({"name":"a","n\u0061me":"a"})"),
            "duplicate field `name` at line 1 column 23");
  // A value tree keeps the last of a repeated key, so only text can tell.
  EXPECT_EQ(tree_error<Tag>(twice), "(no error)");
}

TEST(Record, MissingFieldsSettleInTableOrder) {
  // Several fields are missing in most of these, and the first one in the table is named whatever
  // order the keys came in. With only id and color given, both name and shade are absent and name
  // is reported. The column is that of the closing brace, since only there is it known that no
  // more keys follow.
  const ErrorCase cases[] = {
      {"{}", "missing field `id` at line 1 column 2", "missing field `id`"},
      {R"({"shade":"dim","name":"x"})", "missing field `id` at line 1 column 26",
       "missing field `id`"},
      {R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","color":null})",
       "missing field `name` at line 1 column 58", "missing field `name`"},
      {R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"x"})",
       "missing field `shade` at line 1 column 56", "missing field `shade`"},
  };
  check_errors<Tag>(cases);

  // An optional field left out is absent; a defaulted one keeps its initializer.
  auto r =
      from_text<Tag>(R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"x","shade":"dim"})");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->color, std::nullopt);
  EXPECT_EQ(r->note, "plain");

  // Gives just the four required fields, so the checks below see what the other six settle to: 7
  // for count, null for meta, an empty list for scores and nothing for due.
  std::string board = R"({"id":")" + std::string(kId) + R"(","main":)" + std::string(kTag) +
                      R"(,"tags":[],"weight":1})";
  auto b = from_text<Board>(board);
  ASSERT_TRUE(b) << b.error().message;
  EXPECT_EQ(b->count, 7);
  EXPECT_TRUE(b->meta.is_null());
  EXPECT_EQ(b->due, std::nullopt);
  EXPECT_TRUE(b->scores.empty());
}

TEST(Record, NullIsOnlyForFieldsThatTakeIt) {
  const std::string head = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"x",)";
  auto r = from_text<Tag>(head + R"("shade":"dim","color":null})");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->color, std::nullopt);

  const std::string note_null = head + R"("shade":"dim","color":null,"note":null})";
  const std::string shade_null = head + R"("shade":null,"color":null})";
  const std::string name_null = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":null})";
  const std::string id_null = R"({"id":null})";
  // Positions differ by kind of error. A null for name covers columns 53 to 56 and is reported at
  // 56, its last character. A null for shade is reported at 65, its first character, because it is
  // refused before being read as a value.
  const ErrorCase cases[] = {
      {note_null, "invalid type: null, expected a string at line 1 column 94",
       "invalid type: null, expected a string"},
      // From text a value list only takes a string or an object.
      {shade_null, "expected value at line 1 column 65",
       "invalid type: null, expected string or map"},
      {name_null, "invalid type: null, expected a string at line 1 column 56",
       "invalid type: null, expected a string"},
      {id_null, "invalid type: null, expected a formatted UUID string at line 1 column 10",
       "invalid type: null, expected a formatted UUID string"},
  };
  check_errors<Tag>(cases);
}

TEST(Record, ArrayFormBoundaries) {
  const std::string id = "\"" + std::string(kId) + "\"";
  auto exact = from_text<Tag>("[" + id + R"(,"bug","dark","red","n"])");
  ASSERT_TRUE(exact) << exact.error().message;
  EXPECT_EQ(*exact, tag());
  // Four elements are enough, because note is the last field and has a default. The null for color
  // fills its place and cannot be dropped.
  auto no_note = from_text<Tag>("[" + id + R"(,"bug","dark",null])");
  ASSERT_TRUE(no_note) << no_note.error().message;
  EXPECT_EQ(no_note->note, "plain");
  EXPECT_EQ(no_note->color, std::nullopt);

  const std::string three = "[" + id + R"(,"bug","dark"])";
  const std::string two = "[" + id + R"(, "bug"])";
  const std::string six = "[" + id + R"(,"bug","dark","red","n","more"])";
  const std::string comma = "[" + id + R"(,"bug","dark","red","n",])";
  const std::string null_note = "[" + id + R"(,"bug","dark","red",null])";
  // Too many elements are worded differently on the two paths. Text reports the start of the sixth
  // element, column 64, as trailing characters, while a tree knows its size and says length 6. A
  // trailing comma is bad JSON in itself, so the tree path already stops in parse.
  const ErrorCase cases[] = {
      {"[]", "invalid length 0, expected struct Tag with 5 elements at line 1 column 2",
       "invalid length 0, expected struct Tag with 5 elements"},
      {two, "invalid length 2, expected struct Tag with 5 elements at line 1 column 47",
       "invalid length 2, expected struct Tag with 5 elements"},
      // color takes null but must still be given in the array form.
      {three, "invalid length 3, expected struct Tag with 5 elements at line 1 column 53",
       "invalid length 3, expected struct Tag with 5 elements"},
      {six, "trailing characters at line 1 column 64",
       "invalid length 6, expected fewer elements in array"},
      {comma, "trailing comma at line 1 column 64",
       "(bad tree: trailing comma at line 1 column 64)"},
      {null_note, "invalid type: null, expected a string at line 1 column 63",
       "invalid type: null, expected a string"},
  };
  check_errors<Tag>(cases);

  // Board's last fields may be left off, as far back as the last required one.
  const std::string four = "[" + id + "," + std::string(kTag) + ",[],2.5]";
  auto b = from_text<Board>(four);
  ASSERT_TRUE(b) << b.error().message;
  EXPECT_EQ(b->weight, 2.5);
  EXPECT_EQ(b->count, 7);
  auto bv = from_value<Board>(*parse(four));
  ASSERT_TRUE(bv) << bv.error().message;
  EXPECT_EQ(*bv, *b);
  EXPECT_EQ(text_error<Board>("[" + id + "," + std::string(kTag) + ",[]]"),
            "invalid length 3, expected struct Board with 10 elements at line 1 column 142");
}

TEST(Record, WrongTypeWhereARecordIsExpected) {
  // The message quotes the value it found in a normal form: 1.0 keeps its fraction, so it cannot
  // be taken for an integer, and a string is shown with its quotes escaped.
  const ErrorCase cases[] = {
      {"null", "invalid type: null, expected struct Tag at line 1 column 4",
       "invalid type: null, expected struct Tag"},
      {"5", "invalid type: integer `5`, expected struct Tag at line 1 column 1",
       "invalid type: integer `5`, expected struct Tag"},
      {"-5", "invalid type: integer `-5`, expected struct Tag at line 1 column 2",
       "invalid type: integer `-5`, expected struct Tag"},
      {"1.5", "invalid type: floating point `1.5`, expected struct Tag at line 1 column 3",
       "invalid type: floating point `1.5`, expected struct Tag"},
      {"1.0", "invalid type: floating point `1.0`, expected struct Tag at line 1 column 3",
       "invalid type: floating point `1.0`, expected struct Tag"},
      {"true", "invalid type: boolean `true`, expected struct Tag at line 1 column 4",
       "invalid type: boolean `true`, expected struct Tag"},
      {R"("a\"b")", R"(invalid type: string "a\"b", expected struct Tag at line 1 column 6)",
       R"(invalid type: string "a\"b", expected struct Tag)"},
      {"", "EOF while parsing a value at line 1 column 0",
       "(bad tree: EOF while parsing a value at line 1 column 0)"},
  };
  check_errors<Tag>(cases);

  // These boards also lack id, yet the type error is what comes back. Values are read as their
  // keys are met, and missing fields are looked for only once the object has ended.
  const ErrorCase nested[] = {
      {R"({"main":5})", "invalid type: integer `5`, expected struct Tag at line 1 column 9",
       "invalid type: integer `5`, expected struct Tag"},
      {R"({"tags":{}})", "invalid type: map, expected a sequence at line 1 column 9",
       "invalid type: map, expected a sequence"},
      {R"({"tags":[[]]})",
       "invalid length 0, expected struct Tag with 5 elements at line 1 column 11",
       "invalid length 0, expected struct Tag with 5 elements"},
      {R"({"meta":[1,{"x":null}],"weight":"1"})",
       "invalid type: string \"1\", expected f64 at line 1 column 35",
       "invalid type: string \"1\", expected f64"},
      {R"({"scores":[1,null]})", "invalid type: null, expected f64 at line 1 column 17",
       "invalid type: null, expected f64"},
  };
  check_errors<Board>(nested);
}

TEST(Record, StringFormsWithTheirOwnParsers) {
  // A wrong JSON type and a string that does not parse give different messages: 5 for an id is an
  // invalid type, "abc" is a UUID failure with its length. "2024-05-01T10:00" has no seconds and
  // so ends too early.
  const ErrorCase cases[] = {
      {R"({"id":"abc"})", "UUID parsing failed: invalid length: found 3 at line 1 column 11",
       "UUID parsing failed: invalid length: found 3"},
      {R"({"id":5})",
       "invalid type: integer `5`, expected a formatted UUID string at line 1 column 7",
       "invalid type: integer `5`, expected a formatted UUID string"},
      {R"({"due":"2024-05-01T10:00"})", "premature end of input at line 1 column 25",
       "premature end of input"},
      {R"({"due":true})",
       "invalid type: boolean `true`, expected an RFC 3339 formatted date and time string at "
       "line 1 column 11",
       "invalid type: boolean `true`, expected an RFC 3339 formatted date and time string"},
      {R"({"day":[]})",
       "invalid type: sequence, expected a formatted date string at line 1 column 8",
       "invalid type: sequence, expected a formatted date string"},
  };
  check_errors<Board>(cases);

  // Reading accepts looser spellings than writing produces: a UUID in braces and capitals, a small
  // t, an offset without a colon, a month and day of one digit. The output is in one normal form,
  // so 12:00 at +0200 comes back as 10:00 with Z.
  auto b = from_text<Board>(
      R"({"id":"{67E55044-10B1-426F-9247-BB680E5FE0C8}","main":)" + std::string(kTag) +
      R"(,"tags":[],"weight":0,"due":"2024-05-01t12:00:00+0200","day":"2024-5-1"})");
  ASSERT_TRUE(b) << b.error().message;
  EXPECT_EQ(b->id, id());
  std::string text = to_text(*b);
  EXPECT_NE(text.find(R"("id":"67e55044-10b1-426f-9247-bb680e5fe0c8")"), std::string::npos);
  EXPECT_NE(text.find(R"("due":"2024-05-01T10:00:00Z","day":"2024-05-01")"), std::string::npos);
}

// Checks one good text on both paths. ASSERT only leaves this function, so the calling test goes
// on to its next line. The parse result is dereferenced unchecked, so the text has to be
// well-formed JSON.
template <class T>
void expect_reads(std::string_view text, T expected) {
  SCOPED_TRACE(text);
  auto r = from_text<T>(text);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, expected);
  auto v = from_value<T>(*parse(text));
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ(*v, expected);
}

// Reads the smallest or largest value of each type first, then values just outside. A whole number
// that does not fit is an "invalid value", while anything written as a fraction or exponent is an
// "invalid type".
TEST(Record, IntegersOfEveryWidth) {
  expect_reads<std::int8_t>("-128", -128);
  expect_reads<std::int8_t>("127", 127);
  expect_reads<std::uint8_t>("255", 255);
  expect_reads<std::int16_t>("-32768", -32768);
  expect_reads<std::uint16_t>("65535", 65535);
  expect_reads<std::int32_t>("-2147483648", std::numeric_limits<std::int32_t>::min());
  expect_reads<std::uint32_t>("4294967295", std::numeric_limits<std::uint32_t>::max());
  expect_reads<std::int64_t>("-9223372036854775808", std::numeric_limits<std::int64_t>::min());
  expect_reads<std::int64_t>("9223372036854775807", std::numeric_limits<std::int64_t>::max());
  expect_reads<std::uint64_t>("18446744073709551615", std::numeric_limits<std::uint64_t>::max());

  const ErrorCase i8[] = {
      {"128", "invalid value: integer `128`, expected i8 at line 1 column 3",
       "invalid value: integer `128`, expected i8"},
      {"-129", "invalid value: integer `-129`, expected i8 at line 1 column 4",
       "invalid value: integer `-129`, expected i8"},
  };
  check_errors<std::int8_t>(i8);
  const ErrorCase u8[] = {
      {"-1", "invalid value: integer `-1`, expected u8 at line 1 column 2",
       "invalid value: integer `-1`, expected u8"},
      {"256", "invalid value: integer `256`, expected u8 at line 1 column 3",
       "invalid value: integer `256`, expected u8"},
  };
  check_errors<std::uint8_t>(u8);
  // Being whole in value is not enough: 1.0 and 1e2 count as floating point and are refused, the
  // latter shown as 100.0. So is -0, since an integer could not keep its sign. 2147483648 is one
  // more than the largest i32.
  const ErrorCase i32[] = {
      {"1.5", "invalid type: floating point `1.5`, expected i32 at line 1 column 3",
       "invalid type: floating point `1.5`, expected i32"},
      {"1.0", "invalid type: floating point `1.0`, expected i32 at line 1 column 3",
       "invalid type: floating point `1.0`, expected i32"},
      {"1e2", "invalid type: floating point `100.0`, expected i32 at line 1 column 3",
       "invalid type: floating point `100.0`, expected i32"},
      {"-0", "invalid type: floating point `-0.0`, expected i32 at line 1 column 2",
       "invalid type: floating point `-0.0`, expected i32"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32 at line 1 column 10",
       "invalid value: integer `2147483648`, expected i32"},
      {R"("5")", "invalid type: string \"5\", expected i32 at line 1 column 3",
       "invalid type: string \"5\", expected i32"},
  };
  check_errors<std::int32_t>(i32);
  // The first number is 2 to the 64th, one past the largest u64. It no longer fits an integer at
  // all, so it is taken as floating point and fails by type, not by value.
  const ErrorCase u64[] = {
      {"18446744073709551616",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20",
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 2",
       "invalid value: integer `-1`, expected u64"},
  };
  check_errors<std::uint64_t>(u64);
  const ErrorCase i16[] = {
      {"null", "invalid type: null, expected i16 at line 1 column 4",
       "invalid type: null, expected i16"},
  };
  check_errors<std::int16_t>(i16);
}

TEST(Record, NumbersAndBooleans) {
  expect_reads<double>("5", 5.0);
  expect_reads<double>("-5", -5.0);
  // A double cannot hold this number exactly and rounds it to 18446744073709551616. The expected
  // literal rounds the same way, so the two still compare equal.
  expect_reads<double>("18446744073709551615", 18446744073709551615.0);
  expect_reads<double>("2.5e-3", 0.0025);
  expect_reads<bool>("true", true);
  expect_reads<bool>("false", false);
  // 1e999 is beyond the range of a double, and that is an error of the number itself: parse fails
  // on it too, hence the bad tree message.
  const ErrorCase f64[] = {
      {"true", "invalid type: boolean `true`, expected f64 at line 1 column 4",
       "invalid type: boolean `true`, expected f64"},
      {"1e999", "number out of range at line 1 column 5",
       "(bad tree: number out of range at line 1 column 5)"},
  };
  check_errors<double>(f64);
  const ErrorCase b[] = {
      {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1",
       "invalid type: integer `1`, expected a boolean"},
      {R"("true")", "invalid type: string \"true\", expected a boolean at line 1 column 6",
       "invalid type: string \"true\", expected a boolean"},
  };
  check_errors<bool>(b);
}

TEST(Record, ValueListForms) {
  // An enum reads from its name or from an object with that name as its single key and null as its
  // value. Writing uses the plain string. Names match by exact case, so "Dim" finds nothing.
  expect_reads<Shade>(R"("dim")", Shade::dim);
  expect_reads<Shade>(R"({"dark":null})", Shade::dark);
  expect_reads<Shade>(R"( { "light" : null } )", Shade::light);
  EXPECT_EQ(to_text(Shade::dim), R"("dim")");
  EXPECT_EQ(dump(to_value(Answer::no)), R"("no")");
  EXPECT_EQ(enum_name(Shade::dark), "dark");
  EXPECT_EQ(enum_from_name<Shade>("dim"), Shade::dim);
  EXPECT_EQ(enum_from_name<Shade>("Dim"), std::nullopt);

  // From text, anything that starts neither a string nor an object fails at once with "expected
  // value", while a tree can name the type it holds. For an object with two keys, text stops at
  // the comma in column 13, where the closing brace was due.
  const ErrorCase shade[] = {
      {R"("Dark")",
       "unknown variant `Dark`, expected one of `light`, `dark`, `dim` at line 1 column 6",
       "unknown variant `Dark`, expected one of `light`, `dark`, `dim`"},
      {R"({"darker":null})",
       "unknown variant `darker`, expected one of `light`, `dark`, `dim` at line 1 column 9",
       "unknown variant `darker`, expected one of `light`, `dark`, `dim`"},
      {"5", "expected value at line 1 column 1",
       "invalid type: integer `5`, expected string or map"},
      {"null", "expected value at line 1 column 1", "invalid type: null, expected string or map"},
      {"[]", "expected value at line 1 column 1", "invalid type: sequence, expected string or map"},
      {R"({"dark":5})", "invalid type: integer `5`, expected unit at line 1 column 9",
       "invalid type: integer `5`, expected unit"},
      {R"({"dark":"x"})", "invalid type: string \"x\", expected unit at line 1 column 11",
       "invalid type: string \"x\", expected unit"},
      {R"({"dark":null,"dim":null})", "expected value at line 1 column 13",
       "invalid value: map, expected map with a single key"},
      {"{}", "expected value at line 1 column 2",
       "invalid value: map, expected map with a single key"},
      {R"({"dark"})", "expected `:` at line 1 column 8",
       "(bad tree: expected `:` at line 1 column 8)"},
  };
  check_errors<Shade>(shade);
  const ErrorCase answer[] = {
      {R"("maybe")", "unknown variant `maybe`, expected `yes` or `no` at line 1 column 7",
       "unknown variant `maybe`, expected `yes` or `no`"},
  };
  check_errors<Answer>(answer);
  const ErrorCase solo[] = {
      {R"("two")", "unknown variant `two`, expected `only` at line 1 column 5",
       "unknown variant `two`, expected `only`"},
  };
  check_errors<Solo>(solo);
}

// The sample for the writing tests. day and ratio stay empty so that their nulls are written too.
Board board() {
  Board b;
  b.id = id();
  b.main = tag();
  // The second tag has a quote in its name that needs escaping, no color, and an empty note, which
  // must not come back as the default "plain".
  b.tags = {tag(), Tag{id(), "x\"y", Shade::light, std::nullopt, ""}};
  b.weight = 1.5;
  // Differs from the default 7, so a count lost on the way would show.
  b.count = -3;
  // The keys are given out of order on purpose: a value tree sorts them, so this is written with
  // "a" before "z" even in compact text.
  b.meta = *parse(R"({"z":1,"a":[true]})");
  b.due = *DateTime::parse("2024-05-01T10:00:00.120Z");
  // 1.0 has to keep its fraction when written, and 1e16 comes out in exponent form.
  b.scores = {1.0, 1e16};
  return b;
}

TEST(Record, CompactTextKeepsDeclarationOrderAndWritesEveryKey) {
  Tag t = tag();
  t.color.reset();
  EXPECT_EQ(
      to_text(t),
      R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"bug","shade":"dark","color":null,"note":"n"})");
  EXPECT_EQ(
      to_text(board()),
      R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
      R"("main":{"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"bug","shade":"dark","color":"red","note":"n"},)"
      R"("tags":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"bug","shade":"dark","color":"red","note":"n"},)"
      R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"x\"y","shade":"light","color":null,"note":""}],)"
      R"("weight":1.5,"count":-3,"meta":{"a":[true],"z":1},"due":"2024-05-01T10:00:00.120Z",)"
      R"("day":null,"scores":[1.0,1e16],"ratio":null})");
  // append_text adds to what the string already holds. The 13 characters compared are the 7 of the
  // prefix and the first 6 of the record.
  std::string out = "prefix:";
  append_text(t, out);
  EXPECT_EQ(out.substr(0, 13), R"(prefix:{"id":)");
}

TEST(Record, ValueTreeHoldsSortedKeysAndNulls) {
  Tag t = tag();
  t.color.reset();
  Value v = to_value(t);
  ASSERT_TRUE(v.contains("color"));
  EXPECT_TRUE(v["color"].is_null());
  EXPECT_EQ(
      dump(v),
      R"({"color":null,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"bug","note":"n","shade":"dark"})");
  // A tree gives up the table order, so the text starts with count and not with id. Reading it
  // back works because the object form takes keys in any order.
  std::string stored = dump(to_value(board()));
  EXPECT_EQ(stored.substr(0, 45), R"({"count":-3,"day":null,"due":"2024-05-01T10:0)");
  auto back = from_text<Board>(stored);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, board());
}

TEST(Record, BothFormsRoundTrip) {
  Board b = board();
  auto from_compact = from_text<Board>(to_text(b));
  ASSERT_TRUE(from_compact) << from_compact.error().message;
  EXPECT_EQ(*from_compact, b);
  auto from_tree = from_value<Board>(to_value(b));
  ASSERT_TRUE(from_tree) << from_tree.error().message;
  EXPECT_EQ(*from_tree, b);
  // A list of records reads and writes as a document of its own, with no record around it.
  std::vector<Board> list{b, b};
  auto l = from_text<std::vector<Board>>(to_text(list));
  ASSERT_TRUE(l) << l.error().message;
  EXPECT_EQ(*l, list);
}

TEST(Record, NonFiniteNumbersAreFoundBeforeWriting) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  Board b = board();
  EXPECT_FALSE(has_non_finite(b));
  b.ratio = nan;  // written as null, which an optional reads back as absent
  EXPECT_FALSE(has_non_finite(b));
  // weight is not optional, so the null written for infinity could not be read back. That is why
  // this one is reported and the NaN in ratio is not.
  b.weight = inf;
  EXPECT_TRUE(has_non_finite(b));
  b.weight = 0;
  b.scores.push_back(-inf);
  EXPECT_TRUE(has_non_finite(b));
  // The first board is clean of such numbers and the bad one comes second, so the check has to
  // look past the first element.
  std::vector<Board> list{board(), b};
  EXPECT_TRUE(has_non_finite(list));
  // An optional record is still searched inside, unlike an optional number, which is passed over.
  EXPECT_TRUE(has_non_finite(std::optional<Board>(b)));
  // What the check guards against: the writer turns the number into null and the text no
  // longer reads.
  EXPECT_EQ(text_error<Board>(to_text(b)).substr(0, 33), "invalid type: null, expected f64 ");
  EXPECT_TRUE(to_value(b)["ratio"].is_null());
}

TEST(Record, NestingLimitCountsEveryLevel) {
  // The record is the first level, so 126 arrays make 127 levels and still read. With 127 arrays
  // the last opening bracket is level 128, at column 5 + 127 = 132, and fails. The arrays sit
  // under an unknown key, so skipped values count as well.
  auto with_extra = [](int arrays) {
    return R"({"x":)" + std::string(arrays, '[') + std::string(arrays, ']') +
           R"(,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"a","shade":"dim","color":null})";
  };
  EXPECT_TRUE(from_text<Tag>(with_extra(126)));
  EXPECT_EQ(text_error<Tag>(with_extra(127)), "recursion limit exceeded at line 1 column 132");
  // Records and lists count too: Board, its list and a Tag in it, then 124 levels.
  std::string deep =
      R"({"tags":[{"extra":)" + std::string(124, '[') + std::string(124, ']') + "}]}";
  // Failing on the missing id shows that the nesting itself was accepted. One array more passes
  // the limit, at column 18 + 125 = 143.
  EXPECT_EQ(text_error<Board>(deep).substr(0, 18), "missing field `id`");
  deep = R"({"tags":[{"extra":)" + std::string(125, '[') + std::string(125, ']') + "}]}";
  EXPECT_EQ(text_error<Board>(deep), "recursion limit exceeded at line 1 column 143");
}

TEST(Record, BytesAndTextAreCheckedTheSame) {
  // A raw literal does not process escapes, so the bad byte stands in an ordinary literal between
  // two raw ones. Here it is inside a field that is read, while bad_extra has it under an unknown
  // key, so a skipped string is checked too.
  std::string bad_name = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"a)"
                         "\xff"
                         R"(","shade":"dim","color":null})";
  std::string bad_extra = R"({"x":")"
                          "\xc3"
                          R"("})";
  for (const std::string& doc : {bad_name, bad_extra}) {
    SCOPED_TRACE(doc);
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(doc.data()),
                                        doc.size());
    auto b = from_bytes<Tag>(bytes);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().message.substr(0, 26), "invalid unicode code point");
    // Compares the full messages, so the position has to agree as well, not just the wording
    // checked above.
    EXPECT_EQ(text_error<Tag>(doc), b.error().message);
  }
  std::string good(kTag);
  auto ok =
      from_bytes<Tag>(std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()));
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_EQ(*ok, tag());
}

TEST(Record, OnlyBlanksMayFollowTheDocument) {
  EXPECT_TRUE(from_text<Tag>(std::string(kTag) + " \t\r\n"));
  EXPECT_EQ(text_error<Tag>(std::string(kTag) + " x"), "trailing characters at line 1 column 100");
  EXPECT_EQ(text_error<Tag>(std::string(kTag) + "{}"), "trailing characters at line 1 column 99");
  EXPECT_EQ(text_error<Shade>(R"("dim",)"), "trailing characters at line 1 column 6");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Codecs of our own: a patch field with three states, and an event tagged by its "type".

namespace {

template <class T>
struct Patch {
  // left_out comes from the initializer alone. The codec sets null or set, so a field that keeps
  // left_out was not in the input.
  enum class State { left_out, null, set };
  State state = State::left_out;
  T value{};

  // Compares value in every state, even where it means nothing. Two null patches are equal only if
  // their unused values are too.
  bool operator==(const Patch&) const = default;
};

struct TagPatch {
  Patch<std::string> name;
  Patch<Shade> shade;
  Uuid id;

  bool operator==(const TagPatch&) const = default;
};

struct Circle {
  double r = 0;
  bool operator==(const Circle&) const = default;
};

struct Shape {
  // The order of the alternatives is tied to kTypes in the codec, which is indexed by the active
  // alternative.
  std::variant<Circle, Tag> v;
  bool operator==(const Shape&) const = default;
};

}  // namespace

template <class T>
struct Codec<Patch<T>> {
  using P = Patch<T>;
  // One character is enough to decide, since null is the only JSON value that starts with n. The
  // state is set before the value is read, so out is already changed when this returns false.
  static bool read(Reader& in, P& out) {
    if (in.peek() == 'n') {
      out.state = P::State::null;
      return in.read_null();
    }
    out.state = P::State::set;
    // The json:: is needed: inside this class a plain read would find only the codec's own
    // functions and not the general one for T.
    return json::read(in, out.value);
  }
  static bool read(const Value& in, P& out, std::string& error) {
    if (in.is_null()) {
      out.state = P::State::null;
      return true;
    }
    out.state = P::State::set;
    return json::read(in, out.value, error);
  }
  // Writes null for left_out as well as for null. Leaving the whole key away cannot be done from
  // here, since the key is not this function's to write; omit covers that case.
  static void write(const P& v, std::string& out) {
    if (v.state == P::State::set) {
      json::write(v.value, out);
    } else {
      out += "null";
    }
  }
  static Value to_value(const P& v) {
    return v.state == P::State::set ? json::to_value(v.value) : Value();
  }
  // Lets the record writer drop both key and value, in text and in a tree. Only left_out counts,
  // so an explicit null is still written.
  static bool omit(const P& v) { return v.state == P::State::left_out; }
};

template <>
struct Describe<TagPatch> {
  static constexpr std::string_view name = "TagPatch";
  // Missing::Default lets an absent patch keep its initial left_out state. id stands last and is
  // always written, so the tests can see that leaving out the fields before it leaves no stray
  // comma.
  static constexpr auto fields =
      std::tuple{Field{"name", &TagPatch::name, Missing::Default},
                 Field{"shade", &TagPatch::shade, Missing::Default}, Field{"id", &TagPatch::id}};
};

template <>
struct Describe<Circle> {
  static constexpr std::string_view name = "Circle";
  static constexpr auto fields = std::tuple{Field{"r", &Circle::r}};
};

// The "type" key decides how the rest reads, so text is taken in whole first.
template <>
struct Codec<Shape> {
  // Listed in the order of the variant's alternatives: circle is index 0 and tag is index 1. The
  // strings compared in read have to match these, or a written shape would not read back.
  static constexpr std::array<std::string_view, 2> kTypes{"circle", "tag"};
  // Reads the whole value into a tree and hands it to the overload below. The errors from there
  // have no position, so fail_after adds one after the value was taken in: for an unknown type in
  // a list the column is that of the object's closing brace, 18, and not that of the type string.
  static bool read(Reader& in, Shape& out) {
    Value v;
    if (!in.read_value(v)) return false;
    std::string error;
    return read(v, out, error) || in.fail_after(error);
  }
  static bool read(const Value& in, Shape& out, std::string& error) {
    const std::string* type = in["type"].get_string();
    if (type == nullptr) {
      error = missing_field("type");
      return false;
    }
    // emplace makes the alternative active first and then fills it in place, so a failed read
    // leaves out holding a partly read shape. The inner record meets "type" as an unknown key and
    // skips it.
    if (*type == "circle") return json::read(in, out.v.emplace<Circle>(), error);
    if (*type == "tag") return json::read(in, out.v.emplace<Tag>(), error);
    error = unknown_variant(*type, kTypes);
    return false;
  }
  // Adds "type" to the record's own tree. An alternative with a field named type would have it
  // overwritten here.
  static Value to_value(const Shape& s) {
    Value v = std::visit([](const auto& x) { return json::to_value(x); }, s.v);
    v["type"] = kTypes[s.v.index()];
    return v;
  }
  // Goes through the tree, so the keys come out sorted and not in table order: a circle is written
  // as "r" and then "type".
  static void write(const Shape& s, std::string& out) { append_text(to_value(s), out); }
  static bool has_non_finite(const Shape& s) {
    return std::visit([](const auto& x) { return json::has_non_finite(x); }, s.v);
  }
};

namespace {

TEST(RecordCodec, PatchFieldsCanBeLeftOutNullOrSet) {
  // name is absent and shade is null, so a single text shows that the two states stay apart and
  // that both survive writing.
  auto p = from_text<TagPatch>(R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","shade":null})");
  ASSERT_TRUE(p) << p.error().message;
  EXPECT_EQ(p->name.state, Patch<std::string>::State::left_out);
  EXPECT_EQ(p->shade.state, Patch<Shade>::State::null);
  // The first field left out takes its comma with it.
  EXPECT_EQ(to_text(*p), R"({"shade":null,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})");
  EXPECT_EQ(dump(to_value(*p)), R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","shade":null})");

  // The empty braces leave shade at left_out, so it appears neither in the text nor in the tree,
  // and reading the tree back gives an equal patch.
  TagPatch set{{Patch<std::string>::State::set, "new"}, {}, id()};
  EXPECT_EQ(to_text(set), R"({"name":"new","id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})");
  auto back = from_value<TagPatch>(to_value(set));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, set);
  EXPECT_EQ(text_error<TagPatch>(R"({"shade":"grey"})"),
            "unknown variant `grey`, expected one of `light`, `dark`, `dim` at line 1 column 15");
}

TEST(RecordCodec, TaggedValuesReadThroughATree) {
  // In the second shape "type" comes after "name", so the kind is not known when the first key is
  // read. Only a whole tree lets it stand anywhere.
  auto shapes = from_text<std::vector<Shape>>(
      R"([{"type":"circle","r":2},{"name":"bug","type":"tag","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","shade":"dark","color":"red","note":"n"}])");
  ASSERT_TRUE(shapes) << shapes.error().message;
  ASSERT_EQ(shapes->size(), 2u);
  EXPECT_EQ(std::get<Circle>((*shapes)[0].v).r, 2.0);
  EXPECT_EQ(std::get<Tag>((*shapes)[1].v), tag());
  EXPECT_EQ(to_text((*shapes)[0]), R"({"r":2.0,"type":"circle"})");
  EXPECT_EQ(text_error<std::vector<Shape>>(R"([{"type":"square"}])"),
            "unknown variant `square`, expected `circle` or `tag` at line 1 column 18");
  // The missing r is also reported at the end of the object: {"type":"circle"} is 17 characters
  // long.
  EXPECT_EQ(text_error<Shape>(R"({"type":"circle"})"), "missing field `r` at line 1 column 17");
  EXPECT_TRUE(has_non_finite(Shape{Circle{std::numeric_limits<double>::infinity()}}));
}

}  // namespace
}  // namespace vusk::json
