/*
 * Checks how references are written as links into UTF-16 text, read back, cut into display pieces
 * and flattened to plain words. Tables pair an input with its expected result, and a failing row
 * prints its text. The bracketed-link cases go through chipAt0, while word, person, ref and
 * newline build the pieces a text should give. Matching goes by grapheme cluster, so a number of
 * rows put a combining mark where a scan by code unit would find a link or an id digit. plain_refs
 * and is_ref_id get the same kind of cases in UTF-8.
 */
#include "protocol/refs.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vusk::refs {

// GoogleTest finds this printer by argument-dependent lookup, which searches the namespace of
// RichPiece and not the nested refs_test. Moved in there, it would no longer be called and
// failures would fall back to the default output.
void PrintTo(const RichPiece& p, std::ostream* os) {
  // The enumerator's value is the index, so the order must follow RichPiece::Kind, and a new kind
  // needs its string here or the lookup runs past the end.
  static constexpr const char* kinds[] = {"word", "person", "ref", "newline"};
  *os << kinds[static_cast<int>(p.kind)] << "(" << utf8(p.text);
  if (p.kind == RichPiece::Kind::ref)
    *os << utf8(raw(p.ref.kind)) << " " << utf8(p.ref.id) << " '" << utf8(p.ref.label) << "'"
        << (p.ref.comment ? " c=" + utf8(*p.ref.comment) : "");
  *os << ")";
}

namespace refs_test {

constexpr std::string_view kId = "0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07";
// The same id as kId, in UTF-16. Its 36 units are what the offsets expected in BareLinks are
// computed from.
const std::u16string U = u"0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07";
// A second id, distinct from U, so that a comment id or a link target taken from the wrong place
// shows up in a comparison.
const std::u16string V = u"0190b8a5-0000-7000-8000-00000000000b";

std::string link(std::string_view label, std::string_view path) {
  return "[" + std::string(label) + "](vusk://" + std::string(path) + ")";
}

RichPiece word(std::u16string w) { return {RichPiece::Kind::word, std::move(w), {}}; }
RichPiece person(std::u16string n) { return {RichPiece::Kind::person, std::move(n), {}}; }
// A ref keeps its words in the label and leaves the piece's own text empty. A bare link has an
// empty label as well, since it has no title to show.
RichPiece ref(RefKind k, std::u16string id, std::u16string label,
              std::optional<std::u16string> comment = {}) {
  return {RichPiece::Kind::ref, {}, {k, std::move(id), std::move(label), std::move(comment)}};
}
// Carries no text, so "\n" and "\r\n" are expected to give equal pieces.
RichPiece newline() { return {RichPiece::Kind::newline, {}, {}}; }

// Reads a bracketed link at the very start and also expects it to use up the whole text. The end
// check is non-fatal, so the reference is still returned for comparison when something is left
// over.
std::optional<Ref> chipAt0(const std::u16string& text) {
  const Clusters c(text);
  auto read = chip(c, 0);
  if (!read) return std::nullopt;
  EXPECT_EQ(read->end, text.size());
  return read->ref;
}

TEST(Refs, KindsAreTheExactRawValues) {
  EXPECT_EQ(ref_kind(u"task"), RefKind::task);
  EXPECT_EQ(ref_kind(u"person"), RefKind::person);
  // Matching is by case and by whole word: a capital, a plural or an empty string gives no kind.
  EXPECT_FALSE(ref_kind(u"Task"));
  EXPECT_FALSE(ref_kind(u"tasks"));
  EXPECT_FALSE(ref_kind(u""));
}

TEST(Refs, TokensAndLinks) {
  struct Case {
    Ref ref;
    std::u16string token;
    std::u16string link;
  };
  // A task's token is the first word of its label with leading blanks skipped, so "  ABC-12  Fix"
  // gives "ABC-12", but a label of blanks alone comes back whole. Pages and projects use the full
  // label, people get "@" and channels "#". A comment id adds " comment" to the token and
  // "?comment=" to the link.
  const Case cases[] = {
      {{RefKind::task, U, u"ABC-12 Fix the login", {}}, u"ABC-12", u"vusk://task/" + U},
      {{RefKind::task, U, u"ABC-12 Fix the login", V},
       u"ABC-12 comment",
       u"vusk://task/" + U + u"?comment=" + V},
      {{RefKind::task, U, u"  ABC-12  Fix", {}}, u"ABC-12", u"vusk://task/" + U},
      {{RefKind::task, U, u"", {}}, u"", u"vusk://task/" + U},
      {{RefKind::task, U, u"   ", {}}, u"   ", u"vusk://task/" + U},
      {{RefKind::page, U, u"", {}}, u"", u"vusk://page/" + U},
      {{RefKind::page, U, u"Road map", {}}, u"Road map", u"vusk://page/" + U},
      {{RefKind::project, U, u"Web", V}, u"Web comment", u"vusk://project/" + U + u"?comment=" + V},
      {{RefKind::person, U, u"Ann", {}}, u"@Ann", u"vusk://person/" + U},
      {{RefKind::channel, U, u"design", {}}, u"#design", u"vusk://channel/" + U},
      // A blank carrying a combining mark is no blank: the task's first word runs through it.
      {{RefKind::task, U, u"AB\u0301 C", {}}, u"AB\u0301", u"vusk://task/" + U},
      {{RefKind::task, U, u"A \u0301C", {}}, u"A \u0301C", u"vusk://task/" + U},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ref.token(), c.token) << utf8(c.ref.label);
    EXPECT_EQ(c.ref.link(), c.link) << utf8(c.ref.label);
  }
}

TEST(Refs, MarkupReadsBackEvenWhenTheLabelSpellsAJoint) {
  const Ref plainLabel{RefKind::page, U, u"Roadmap", {}};
  EXPECT_EQ(plainLabel.markup(), u"[Roadmap](vusk://page/" + U + u")");
  // A title that would retarget the reference to task V is written with the joint broken.
  const Ref hostile{RefKind::page, U, u"x](vusk://task/" + V + u") y", {}};
  // The writer puts a space between "]" and "(" inside the label. The reader then meets the
  // unbroken joint just once, at the end, and takes the id U from there.
  EXPECT_EQ(hostile.markup(), u"[x] (vusk://task/" + V + u") y](vusk://page/" + U + u")");
  // The third label holds the joint twice, so breaking just the first would not do. The label
  // itself is not compared below, because the added spaces change it.
  for (const Ref& r : {plainLabel, hostile, Ref{RefKind::task, U, u"](vusk://](vusk://", V}}) {
    const auto back = chipAt0(r.markup());
    ASSERT_TRUE(back) << utf8(r.markup());
    EXPECT_EQ(back->kind, r.kind);
    EXPECT_EQ(back->id, r.id);
    EXPECT_EQ(back->comment, r.comment);
  }
  // Labels with "[" or a line break are written unchanged and do not read back.
  EXPECT_FALSE(chipAt0(Ref{RefKind::page, U, u"a[b", {}}.markup()));
  EXPECT_FALSE(chipAt0(Ref{RefKind::page, U, u"a\nb", {}}.markup()));
}

TEST(Refs, BracketedLinks) {
  struct Case {
    std::u16string text;
    std::optional<Ref> ref;
  };
  const Case cases[] = {
      {u"[Roadmap](vusk://page/" + U + u")", Ref{RefKind::page, U, u"Roadmap", {}}},
      {u"[Roadmap](vusk://page/" + U + u"?comment=" + V + u")",
       Ref{RefKind::page, U, u"Roadmap", V}},
      {u"[a] b](vusk://page/" + U + u")", Ref{RefKind::page, U, u"a] b", {}}},
      {u"[a) b](vusk://page/" + U + u")", Ref{RefKind::page, U, u"a) b", {}}},
      {u"[](vusk://page/" + U + u")", Ref{RefKind::page, U, u"", {}}},
      {u"[x](vusk://page/abc)", Ref{RefKind::page, u"abc", u"x", {}}},
      {u"[x](vusk://Page/abc)", {}},
      {u"[x](vusk://page/)", {}},
      {u"[x](vusk://page/abc?comment=)", {}},
      {u"[x](vusk://page/abc?tab=1)", {}},
      {u"[x](vusk://)", {}},
      {u"[x](vusk://page)", {}},
      {u"[a\nb](vusk://page/abc)", {}},
      {u"[a\r\nb](vusk://page/abc)", {}},
      {u"[a[b](vusk://page/abc)", {}},
      // Full-width hex digits are id characters; a combining mark makes a digit another one.
      {u"[x](vusk://page/\uFF21\uFF42\uFF13-\uFF46)",
       Ref{RefKind::page, u"\uFF21\uFF42\uFF13-\uFF46", u"x", {}}},
      {u"[x](vusk://page/\uFF27)", {}},
      {u"[x](vusk://page/ab\u0301)", {}},
      // The joint matches only from boundary to boundary.
      {u"[x]\u0301(vusk://page/abc)", {}},
      {u"[x](vusk://page\u0301/abc)", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(chipAt0(c.text), c.ref) << utf8(c.text);
  // Kind and id are complete, but without the closing ")" there is no link.
  const Clusters open(u"[x](vusk://page/abc");
  EXPECT_FALSE(chip(open, 0));
}

TEST(Refs, BareLinks) {
  // One character short of the shortest id a bare link takes: 31 are refused while the row with 32
  // full-width digits reads. Bracketed links have no such minimum.
  const std::u16string id31 = U.substr(0, 31);
  struct Case {
    std::u16string text;
    std::optional<BareLink> link;
  };
  const Case cases[] = {
      {u"vusk://task/" + U + u".", BareLink{RefKind::task, U, {}, 48, 48}},
      {u"vusk://task/" + U + u"abc", BareLink{RefKind::task, U + u"abc", {}, 51, 51}},
      {u"vusk://task/" + id31, {}},
      {u"vusk://task/" + U + u"?comment=" + V, BareLink{RefKind::task, U, V, 93, 93}},
      {u"vusk://task/" + U + u"?comment=" + id31, BareLink{RefKind::task, U, {}, 48, 48}},
      {u"vusk://Task/" + U, {}},
      {u"vusk:/task/" + U, {}},
      {u"vusk://task" + U, {}},
      // Full-width digits count, one character each; a combining mark ends the run there.
      {u"vusk://page/" + std::u16string(32, u'\uFF10'),
       BareLink{RefKind::page, std::u16string(32, u'\uFF10'), {}, 44, 44}},
      {u"vusk://page/" + U + u"\u0301", BareLink{RefKind::page, U.substr(0, 35), {}, 47, 47}},
  };
  for (const Case& c : cases) {
    const Clusters clusters(c.text);
    EXPECT_EQ(bare_link(clusters, 0), c.link) << utf8(c.text);
  }
  // A limit keeps the link from running into what follows.
  const std::u16string text = u"vusk://task/" + U + u"ABC";
  // 48 is 12 for the prefix plus 36 for the id. Without it "ABC" would be taken into the id, as
  // "abc" is in the table.
  EXPECT_EQ(bare_link(Clusters(text), 0, 48)->id, U);
}

TEST(Refs, Pieces) {
  // The longer name stands first because the first match wins; the other order is tried at the end
  // of this test.
  const std::vector<std::u16string> names{u"Ann Lee", u"Ann"};
  struct Case {
    std::u16string text;
    std::vector<RichPiece> out;
  };
  // Starts at the "]", so a row supplies its own "[" and label.
  const std::u16string page = u"](vusk://page/" + U + u")";
  // Blanks stay with the word before them, or with the following word when there is none before. A
  // bare link is read where a word piece starts, so one after "(" or after leading blanks stays
  // text. A mention may follow "(" or white space but not a letter, must not run on into a letter
  // or digit, and keeps the spelling of the text: "@ann lee!" gives "ann lee".
  const Case cases[] = {
      {u"", {}},
      {u"[a [b" + page, {word(u"[a "), ref(RefKind::page, U, u"b")}},
      {u"[a\nb" + page, {word(u"[a"), newline(), word(u"b" + page)}},
      {u"vusk://task/" + U + u".", {ref(RefKind::task, U, u""), word(u".")}},
      {u"vusk://task/" + U + u"abc", {ref(RefKind::task, U + u"abc", u"")}},
      {u"see vusk://task/" + U.substr(0, 31),
       {word(u"see "), word(u"vusk://task/" + U.substr(0, 31))}},
      {u"vusk://task/" + U + u"?comment=abc", {ref(RefKind::task, U, u""), word(u"?comment=abc")}},
      {u"see (vusk://page/" + U + u")", {word(u"see "), word(u"(vusk://page/" + U + u")")}},
      {u"  vusk://page/" + U, {word(u"  vusk://page/" + U)}},
      {u"a\nvusk://page/" + U, {word(u"a"), newline(), ref(RefKind::page, U, u"")}},
      {u"@ann lee!", {person(u"ann lee"), word(u"!")}},
      {u"@Anna", {word(u"@Anna")}},
      {u"x@Ann", {word(u"x@Ann")}},
      {u"(@Ann)", {word(u"("), person(u"Ann"), word(u")")}},
      {u"@Ann2", {word(u"@Ann2")}},
      {u"hi @Ann", {word(u"hi "), person(u"Ann")}},
      {u"a\t@Ann", {word(u"a\t"), person(u"Ann")}},
      {u"a\n@Ann", {word(u"a"), newline(), person(u"Ann")}},
      {u"@Ann Lee@Ann", {person(u"Ann Lee"), word(u"@Ann")}},
      {u"@Ann\u0301", {word(u"@Ann\u0301")}},              // the mark belongs to the last "n"
      {u"@Anné", {word(u"@Anné")}},                        // a letter follows
      {u"\u00A0@Ann", {word(u"\u00A0"), person(u"Ann")}},  // no-break space is white space
      {u"Hello  world\nnext", {word(u"Hello  "), word(u"world"), newline(), word(u"next")}},
      {u"a\r\nb", {word(u"a"), newline(), word(u"b")}},
      {u"a [x" + page + u"  b", {word(u"a "), ref(RefKind::page, U, u"x"), word(u"  b")}},
      // A "[" carrying a combining mark opens no link; one with a mark before it does.
      {u"[\u0301x" + page, {word(u"[\u0301x" + page)}},
      {u"\u0301[x" + page, {word(u"\u0301"), ref(RefKind::page, U, u"x")}},
      {u"x [\u0301" + page, {word(u"x "), word(u"[\u0301" + page)}},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.text, names), c.out) << utf8(c.text);
  // Names in the other order: the first that matches wins.
  EXPECT_EQ(pieces(u"@Ann Lee", std::vector<std::u16string>{u"Ann", u"Ann Lee"}),
            (std::vector{person(u"Ann"), word(u" Lee")}));
  // Case mapping beyond ASCII, on both sides.
  EXPECT_EQ(pieces(u"@ÉMILE x", std::vector<std::u16string>{u"émile"}),
            (std::vector{person(u"ÉMILE"), word(u" x")}));
}

TEST(Refs, Plain) {
  const std::u16string task = u"](vusk://task/" + U + u")";
  // A bracketed link shrinks to its full label, not to the token "ABC-12", and the mention is
  // untouched.
  EXPECT_EQ(plain(u"Done [ABC-12 Fix" + task + u" @Ann"), u"Done ABC-12 Fix @Ann");
  EXPECT_EQ(plain(u"vusk://task/" + U + u" [x]"), u"vusk://task/" + U + u" [x]");
  // The first link has no valid kind and stays as typed, which must not stop the second from being
  // read.
  EXPECT_EQ(plain(u"[x](vusk://Page/ab) [y" + task), u"[x](vusk://Page/ab) y");
  EXPECT_EQ(plain(u"[\u0301x" + task), u"[\u0301x" + task);
  EXPECT_EQ(plain(u"x[\u0301y" + task), u"x[\u0301y" + task);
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
      // Characters, not bytes: full-width ids read, a "[" or ")" carrying a mark does not.
      {link("Ü", "page/\xEF\xBC\xA1\xEF\xBC\x91"), "Ü"},
      {"[\xCC\x81x](vusk://page/ab)", "[\xCC\x81x](vusk://page/ab)"},
      {"\xF0\x9F\x91\x8D[x](vusk://page/ab)", "\xF0\x9F\x91\x8Dx"},
      {"[x](vusk://page/ab)\xCC\x81", "[x](vusk://page/ab)\xCC\x81"},
      {"[a\r\nb](vusk://page/ab)", "[a\r\nb](vusk://page/ab)"},
      {"[a\rb](vusk://page/ab)", "a\rb"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_refs(c.in), c.out) << c.in;
}

TEST(PlainRefs, RefIdTest) {
  EXPECT_TRUE(is_ref_id("ab"));
  // Characters are checked, not the shape of a UUID, so hyphens alone pass.
  EXPECT_TRUE(is_ref_id("--"));
  EXPECT_TRUE(is_ref_id(kId));
  EXPECT_TRUE(is_ref_id("\xEF\xBC\x90\xEF\xBD\x86"));  // full-width 0 and f
  EXPECT_FALSE(is_ref_id(""));
  EXPECT_FALSE(is_ref_id("abg"));
  EXPECT_FALSE(is_ref_id("a b"));
  EXPECT_FALSE(is_ref_id("a\xCC\x81"));     // a with a combining acute
  EXPECT_FALSE(is_ref_id("\xEF\xBC\x8D"));  // a full-width hyphen is not "-"
}

TEST(Refs, ClusterBoundaries) {
  struct Case {
    std::u16string text;
    std::size_t characters;
  };
  // "\r\n" counts as one character, which makes "a\r\nb" three. Regional indicators pair up, so
  // four code points give two flags.
  const Case cases[] = {
      {u"abc", 3},
      {u"a\r\nb", 3},
      {u"e\u0301", 1},
      {u"\U0001F44D\U0001F3FD", 1},                        // thumbs up with a skin tone
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // a family
      {u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 2},    // two flags
      {u"\u0600[", 1},                                     // a prepended mark joins the bracket
      {u"x\u0301[\u0301", 2},
  };
  for (const Case& c : cases) {
    const Clusters clusters(c.text);
    EXPECT_EQ(clusters.count(0, c.text.size()), c.characters) << utf8(c.text);
  }
  const Clusters prepended(u"\u0600[x](vusk://page/ab)");
  // Unit 1 is a "[", but it lies inside the cluster that starts at unit 0, so it does not count as
  // a bracket and cannot open a link.
  EXPECT_FALSE(prepended.is(1, u'['));
}

TEST(Refs, ManyBracketsWithoutAJointStayOneWord) {
  // If the search for a joint ran from each bracket to the end of the text, this input would cost
  // about five billion steps.
  const std::u16string text(100000, u'[');
  const auto out = pieces(text, std::vector<std::u16string>{u"Ann"});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text.size(), text.size());
  // Now a joint exists but no kind or id follows it, so the text must come back unchanged.
  EXPECT_EQ(plain(text + u"](vusk://"), text + u"](vusk://");
}

}  // namespace refs_test
}  // namespace vusk::refs
