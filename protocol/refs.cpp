/*
 * Parses stored rich text into words, mentions and references, writes references back as markup,
 * and flattens markup to plain labels. Parsing rests on Clusters, whose boundary flags decide
 * whether a literal counts as matched, so a combining mark can keep a bracket or a digit from
 * being markup. The walks in pieces() and plain() try read_chip at a "[" and share one Scan of
 * remembered searches; pieces() also tries bare links and mentions. Clusters keeps only a view, so
 * the text has to outlive it. The helpers pass UTF-16 offsets to each other, with npos for no
 * match.
 */
#include "protocol/refs.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace vusk::refs {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::u16string_view kScheme = u"vusk://";
constexpr std::u16string_view kJoint = u"](vusk://";
constexpr std::u16string_view kComment = u"?comment=";
// A bare link has no closing ")" to prove where it ends, so bare_link asks for this many id
// characters, in the id and in the comment id alike. Bracketed links take any length above zero.
constexpr std::size_t kBareIdMinimum = 32;

struct BreakCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

bool is_id_unit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') ||
         c == u'-' || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF26) ||
         (c >= 0xFF41 && c <= 0xFF46);
}

// Checks the boundary behind the character but not the one at `at`: callers start on a boundary,
// and each success proves the next one. A digit followed by a combining mark fails here.
bool is_id_char(const Clusters& text, std::size_t at) {
  return at < text.size() && is_id_unit(text.text()[at]) && text.boundary(at + 1);
}

bool all_id_chars(const Clusters& text, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i)
    if (!is_id_char(text, i)) return false;
  return true;
}

// A forward search remembered between calls: the first match at or after `from` is the same for
// every later `from` up to that match. Cutting a text of many "[" without a joint stays linear.
class Memo {
 public:
  explicit Memo(std::u16string_view literal) : literal_(literal) {}
  std::size_t find(const Clusters& text, std::size_t from) {
    // Searches again only if nothing is known, `from` went backwards, or it passed the remembered
    // match. With a joint at 20, find from 1 searches, find from 6 answers 20 at once, and find
    // from 21 searches anew. A remembered npos holds for every later `from`.
    if (!known_ || from < from_ || (result_ != npos && from > result_)) {
      from_ = from;
      result_ = text.find(literal_, from);
      known_ = true;
    }
    return result_;
  }

 private:
  std::u16string_view literal_;
  bool known_ = false;
  std::size_t from_ = 0;
  std::size_t result_ = npos;
};

// One Scan belongs to one text: a Memo does not notice when it is handed another Clusters, and
// would answer with offsets from the earlier one.
struct Scan {
  Memo joint{kJoint};
  Memo bracket{u"["};
  Memo newline{u"\n"};
  Memo crlf{u"\r\n"};
  Memo close{u")"};
};

// A line break is "\n", and the "\r\n" that pasted text brings, one character of its own.
bool is_line_break(const Clusters& text, std::size_t at) {
  if (text.is(at, u'\n')) return true;
  const auto t = text.text();
  // Needed beside the test above because the "\n" of a "\r\n" starts no character, so is() rejects
  // it. A lone "\r" is not a line break.
  return at + 1 < t.size() && t[at] == u'\r' && t[at + 1] == u'\n' && text.boundary(at + 2);
}

std::optional<Chip> read_chip(const Clusters& text, std::size_t at, Scan& scan) {
  const std::u16string_view t = text.text();
  const std::size_t label_begin = text.next(at);
  const std::size_t joint = scan.joint.find(text, label_begin);
  if (joint == npos) return std::nullopt;
  if (scan.bracket.find(text, label_begin) < joint) return std::nullopt;
  if (scan.newline.find(text, label_begin) < joint) return std::nullopt;
  if (scan.crlf.find(text, label_begin) < joint) return std::nullopt;
  const std::size_t body = joint + kJoint.size();
  const std::size_t close = scan.close.find(text, body);
  if (close == npos || close == body) return std::nullopt;
  const std::size_t slash = text.find(u"/", body, close);
  if (slash == npos) return std::nullopt;
  const auto kind = ref_kind(t.substr(body, slash - body));
  if (!kind) return std::nullopt;
  const std::size_t rest = slash + 1;
  const std::size_t comment = text.find(kComment, rest, close);
  // Without a comment part the id runs up to the ")". Otherwise it stops at the first "?comment=";
  // a second one fails the check of the comment id, since "?" is no id character.
  const std::size_t id_end = comment == npos ? close : comment;
  if (!all_id_chars(text, rest, id_end)) return std::nullopt;
  Chip chip;
  if (comment != npos) {
    const std::size_t from = comment + kComment.size();
    if (!all_id_chars(text, from, close)) return std::nullopt;
    chip.ref.comment = std::u16string(t.substr(from, close - from));
  }
  chip.ref.kind = *kind;
  chip.ref.id = std::u16string(t.substr(rest, id_end - rest));
  chip.ref.label = std::u16string(t.substr(label_begin, joint - label_begin));
  chip.end = close + 1;
  return chip;
}

// The start of the character before `at`.
std::size_t previous(const Clusters& text, std::size_t at) {
  // `at` must be above 0, or the subtraction wraps around; pieces() handles position 0 before it
  // calls this.
  std::size_t i = at - 1;
  while (i > 0 && !text.boundary(i)) --i;
  return i;
}

// The end of the name a mention at `rest` (just behind the "@") spells, tried in the names'
// order; npos when none matches.
std::size_t mention_end(const Clusters& text, std::size_t rest, const MentionNames& names) {
  if (rest >= text.size() || names.empty()) return npos;
  const std::u16string_view t = text.text();
  // Lowercases the whole first character, then uses its first unit as the bucket key, matching how
  // MentionNames files its names. Only names in that bucket are compared.
  const std::u16string first = lowercased(t.substr(rest, text.next(rest) - rest));
  const auto* bucket = names.starting(first[0]);
  if (!bucket) return npos;
  // The rest's first n characters and their lowercase, once per length asked.
  struct Prefix {
    std::size_t length;
    // npos when the text has fewer characters left than the name, so that this length is not tried
    // again for the next name.
    std::size_t end;
    std::u16string lower;
  };
  std::vector<Prefix> prefixes;
  for (std::size_t index : *bucket) {
    const MentionNames::Name& name = names.at(index);
    auto it = std::find_if(prefixes.begin(), prefixes.end(),
                           [&](const Prefix& p) { return p.length == name.length; });
    if (it == prefixes.end()) {
      std::size_t end = rest;
      std::size_t counted = 0;
      while (counted < name.length && end < t.size()) {
        end = text.next(end);
        ++counted;
      }
      prefixes.push_back(
          {name.length, counted == name.length ? end : npos,
           counted == name.length ? lowercased(t.substr(rest, end - rest)) : std::u16string()});
      it = std::prev(prefixes.end());
    }
    if (it->end == npos || it->lower != name.lower) continue;
    // A name must not stop inside a longer word. With names "Ann Lee" and "Ann", "@ann leeds"
    // matches "ann lee" up to 8, but "d" follows, so the loop goes on to "Ann" and returns 4.
    if (it->end < t.size() && is_letter_or_number(text, it->end)) continue;
    return it->end;
  }
  return npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clusters

Clusters::Clusters(std::u16string_view text) : text_(text), flags_(text.size(), 1) {
  // The flags start out as 1, so for ASCII only the "\n" of a "\r\n" has to be cleared. The break
  // iterator is opened at the first stretch outside ASCII and reused for later ones.
  const std::size_t n = text.size();
  std::unique_ptr<UBreakIterator, BreakCloser> breaks;
  std::size_t i = 0;
  while (i < n) {
    if (text[i] < 0x80) {
      if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') flags_[i] = 0;
      ++i;
      continue;
    }
    // Only stretches outside ASCII need the segmentation rules; one ASCII neighbour on each side
    // is all the context the rules read there.
    std::size_t end = i;
    while (end < n && text[end] >= 0x80) ++end;
    // For "e", U+0301, "x" the stretch is 1 to 2, lo is 0 and hi is 3. The rules report breaks at
    // 0, 2 and 3, which leaves the flags 1, 0, 1: the mark joins the "e".
    const std::size_t lo = i > 0 ? i - 1 : 0;
    const std::size_t hi = end < n ? end + 1 : n;
    UErrorCode status = U_ZERO_ERROR;
    if (!breaks) {
      breaks.reset(ubrk_open(UBRK_CHARACTER, "", text.data() + lo,
                             static_cast<std::int32_t>(hi - lo), &status));
    } else {
      ubrk_setText(breaks.get(), text.data() + lo, static_cast<std::int32_t>(hi - lo), &status);
    }
    if (U_FAILURE(status) || !breaks) {
      // Without the rules, keep surrogate pairs whole and treat every code point as a character.
      for (std::size_t k = i; k < end; ++k) flags_[k] = U16_IS_TRAIL(text[k]) ? 0 : 1;
    } else {
      for (std::size_t k = lo + 1; k < hi; ++k) flags_[k] = 0;
      for (std::int32_t b = ubrk_first(breaks.get()); b != UBRK_DONE; b = ubrk_next(breaks.get())) {
        const std::size_t at = lo + static_cast<std::size_t>(b);
        // The flag at lo was settled earlier and must stay, for instance the 0 of a "\n" behind
        // "\r". A break at hi is just the end of the slice, and lies past flags_ when hi is n.
        if (at > lo && at < hi) flags_[at] = 1;
      }
    }
    // The ASCII neighbour behind the stretch was decided here; go on after it.
    i = hi;
  }
}

std::size_t Clusters::next(std::size_t at) const {
  std::size_t i = at + 1;
  while (i < text_.size() && !flags_[i]) ++i;
  // The clamp makes next() return size() at the end of the text, so walks that step with it stop
  // there.
  return std::min(i, text_.size());
}

std::size_t Clusters::find(std::u16string_view literal, std::size_t from, std::size_t limit) const {
  // `limit` bounds the end of the match, not just its start. A hit that does not sit on boundaries
  // is skipped and the search resumes one unit later; the first hit running past `limit` ends it,
  // as later hits lie further still.
  if (limit > text_.size()) limit = text_.size();
  std::size_t at = text_.find(literal, from);
  while (at != npos && at + literal.size() <= limit) {
    if (boundary(at) && boundary(at + literal.size())) return at;
    at = text_.find(literal, at + 1);
  }
  return npos;
}

std::size_t Clusters::count(std::size_t from, std::size_t to, std::size_t cap) const {
  std::size_t c = 0;
  // Adding up flags counts the characters that start inside the range; one that began before
  // `from` is left out.
  for (std::size_t i = from; i < to && i < text_.size() && c < cap; ++i) c += flags_[i];
  return c;
}

// ---------------------------------------------------------------------------------------------
// Kinds and references

std::u16string_view raw(RefKind kind) {
  switch (kind) {
    case RefKind::person:
      return u"person";
    case RefKind::page:
      return u"page";
    case RefKind::task:
      return u"task";
    case RefKind::project:
      return u"project";
    case RefKind::channel:
      return u"channel";
  }
  // Reached only by a value outside the enumerators, which then reads as a page.
  return u"page";
}

std::optional<RefKind> ref_kind(std::u16string_view text) {
  // Compares against raw(), so reading and writing share one spelling. A new kind has to be added
  // to kRefKinds as well as to raw(), or its links are written but never read back.
  for (RefKind k : kRefKinds)
    if (raw(k) == text) return k;
  return std::nullopt;
}

std::u16string Ref::link() const {
  // Nothing is checked here: an id or comment that is_ref_id refuses yields a link the readers in
  // this file do not accept.
  std::u16string out(kScheme);
  out += raw(kind);
  out += u'/';
  out += id;
  if (comment) {
    out += kComment;
    out += *comment;
  }
  return out;
}

std::u16string Ref::token() const {
  std::u16string out;
  switch (kind) {
    case RefKind::person:
      out = u"@" + label;
      break;
    case RefKind::channel:
      out = u"#" + label;
      break;
    case RefKind::task: {
      const Clusters c(label);
      const auto words = blank_words(c);
      // A task is shown by its first word: "Fix login page" gives "Fix", or "Fix comment" with a
      // comment. A label that is empty or all blanks has no words and is used whole.
      out = words.empty() ? label : label.substr(words[0].first, words[0].second - words[0].first);
      break;
    }
    case RefKind::page:
    case RefKind::project:
      out = label;
      break;
  }
  if (comment) out += u" comment";
  return out;
}

std::u16string Ref::markup() const {
  std::u16string out = u"[";
  std::size_t from = 0;
  for (std::size_t at = label.find(kJoint); at != npos; at = label.find(kJoint, from)) {
    out.append(label, from, at - from);
    out += u"] (vusk://";
    from = at + kJoint.size();
  }
  out.append(label, from);
  out += u"](";
  out += link();
  out += u')';
  return out;
}

std::optional<BareLink> bare_link(const Clusters& text, std::size_t at, std::size_t limit) {
  const std::u16string_view t = text.text();
  if (limit > t.size()) limit = t.size();
  // Comparing with `at` demands that the link start right here; a scheme found further on does not
  // count.
  if (text.find(kScheme, at, limit) != at) return std::nullopt;
  const std::size_t kind_begin = at + kScheme.size();
  const std::size_t slash = text.find(u"/", kind_begin, limit);
  if (slash == npos) return std::nullopt;
  const auto kind = ref_kind(t.substr(kind_begin, slash - kind_begin));
  if (!kind) return std::nullopt;
  const auto run = [&](std::size_t from) {
    std::size_t end = from;
    while (end < limit && is_id_char(text, end)) ++end;
    return end;
  };
  const std::size_t id_begin = slash + 1;
  const std::size_t id_end = run(id_begin);
  if (id_end - id_begin < kBareIdMinimum) return std::nullopt;
  BareLink link;
  link.kind = *kind;
  link.id = std::u16string(t.substr(id_begin, id_end - id_begin));
  link.end = id_end;
  if (text.find(kComment, id_end, limit) == id_end) {
    const std::size_t from = id_end + kComment.size();
    const std::size_t end = run(from);
    // A comment id that is too short does not spoil the link. It then ends at id_end, and
    // "?comment=12" is left to the caller as ordinary text.
    if (end - from >= kBareIdMinimum) {
      link.comment = std::u16string(t.substr(from, end - from));
      link.end = end;
    }
  }
  link.length = text.count(at, link.end);
  return link;
}

std::optional<Chip> chip(const Clusters& text, std::size_t at) {
  // A fresh Scan remembers nothing between calls, so a loop over many brackets in one text should
  // share a Scan through read_chip, as pieces() and plain() do.
  Scan scan;
  return read_chip(text, at, scan);
}

// ---------------------------------------------------------------------------------------------
// Pieces and plain text

MentionNames::MentionNames(const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names) {
    // Besides matching nothing, an empty name would have no first unit to file it under.
    if (name.empty()) continue;
    const Clusters c(name);
    // The length is counted on the name as given, in characters, because lowercasing can change
    // the number of units: U+0130 becomes two units but stays one character.
    names_.push_back({lowercased(name), c.count(0, name.size())});
    const char16_t unit = names_.back().lower[0];
    auto it = std::lower_bound(buckets_.begin(), buckets_.end(), unit,
                               [](const auto& b, char16_t u) { return b.first < u; });
    if (it == buckets_.end() || it->first != unit) it = buckets_.insert(it, {unit, {}});
    // Buckets hold indexes rather than pointers, since names_ may move as it grows. Appending
    // keeps the caller's order within a bucket, and mention_end takes the first name that fits.
    it->second.push_back(names_.size() - 1);
  }
}

const std::vector<std::size_t>* MentionNames::starting(char16_t unit) const {
  auto it = std::lower_bound(buckets_.begin(), buckets_.end(), unit,
                             [](const auto& b, char16_t u) { return b.first < u; });
  // The pointer leads into buckets_, so it is good only as long as this object lives and is not
  // assigned to.
  return it != buckets_.end() && it->first == unit ? &it->second : nullptr;
}

std::vector<RichPiece> pieces(std::u16string_view text, const std::vector<std::u16string>& names) {
  return pieces(text, MentionNames(names));
}

std::vector<RichPiece> pieces(std::u16string_view text, const MentionNames& names) {
  const Clusters c(text);
  Scan scan;
  std::vector<RichPiece> out;
  // The pending word is always the stretch of text from `word` up to the walk.
  std::size_t word = npos;
  // True while the pending word consists of nothing but blanks. Leading blanks therefore stay with
  // the word behind them, as in "  a", instead of being cut off alone.
  bool word_ends_blank = false;
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Cuts the pending word at the current `i`, so it has to run before `i` moves past a reference,
  // mention or line break. The blank run below moves `i` first on purpose, to keep the blanks in
  // the word.
  const auto flush = [&] {
    if (word != npos && word < i)
      out.push_back({RichPiece::Kind::word, std::u16string(text.substr(word, i - word)), {}});
    word = npos;
    word_ends_blank = false;
  };
  while (i < n) {
    const std::size_t e = c.next(i);
    if (is_line_break(c, i)) {
      flush();
      out.push_back({RichPiece::Kind::newline, {}, {}});
      i = e;
      continue;
    }
    if (c.is(i, u'[')) {
      if (auto read = read_chip(c, i, scan)) {
        flush();
        out.push_back({RichPiece::Kind::ref, {}, std::move(read->ref)});
        i = read->end;
        continue;
      }
    }
    if (word == npos && text[i] == u'v') {
      if (auto link = bare_link(c, i)) {
        out.push_back({RichPiece::Kind::ref,
                       {},
                       {link->kind, std::move(link->id), {}, std::move(link->comment)}});
        i = link->end;
        continue;
      }
    }
    if (c.is(i, u'@')) {
      bool opens = i == 0;
      if (!opens) {
        const std::size_t before = previous(c, i);
        // A mention opens only at the start of the text, behind white space or behind "(", so
        // "mail@ann" remains one word.
        opens = is_white_space(c, before) || c.is(before, u'(');
      }
      if (opens) {
        const std::size_t end = mention_end(c, e, names);
        if (end != npos) {
          flush();
          out.push_back({RichPiece::Kind::person, std::u16string(text.substr(e, end - e)), {}});
          i = end;
          continue;
        }
      }
    }
    // Trailing blanks go with the word: "a  b" gives "a  " and "b", and joining the words restores
    // the spacing.
    if (c.is(i, u' ') && word != npos && !word_ends_blank) {
      while (c.is(i, u' ')) ++i;
      flush();
      continue;
    }
    if (word == npos) word = i;
    word_ends_blank = c.is(i, u' ');
    i = e;
  }
  flush();
  return out;
}

std::u16string plain(std::u16string_view text) {
  if (text.find(kJoint) == npos) return std::u16string(text);
  const Clusters c(text);
  Scan scan;
  std::u16string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = text.find(u'['); i != npos; i = text.find(u'[', i)) {
    if (c.is(i, u'[')) {
      if (auto read = read_chip(c, i, scan)) {
        out.append(text.substr(copied, i - copied));
        out += read->ref.label;
        copied = i = read->end;
        continue;
      }
    }
    ++i;
  }
  out.append(text.substr(copied));
  return out;
}

std::string plain_refs(std::string_view text) {
  // Text that cannot hold a link comes back as it is, byte for byte.
  if (text.find("](vusk://") == std::string_view::npos) return std::string(text);
  // On this path the text is converted both ways, so ill-formed UTF-8 comes back as U+FFFD.
  return utf8(plain(utf16(text)));
}

bool is_ref_id(std::u16string_view text) {
  const Clusters c(text);
  return all_id_chars(c, 0, text.size());
}

// Ill-formed bytes become U+FFFD, which is no id character, and a failed conversion gives an empty
// text; both answer false.
bool is_ref_id(std::string_view text) { return is_ref_id(utf16(text)); }

// ---------------------------------------------------------------------------------------------
// Text helpers

std::u16string lowercased(std::u16string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; })) {
    std::u16string out(text);
    for (char16_t& u : out)
      if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + 32);
    return out;
  }
  std::u16string out(text.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        u_strToLower(out.data(), static_cast<std::int32_t>(out.size()), text.data(),
                     static_cast<std::int32_t>(text.size()), "", &status);
    // Lowercase text can outgrow the 8 spare units. ICU then reports the full length needed, so
    // the second attempt has room. Any other failure returns the text unchanged.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::u16string(text);
}

bool is_white_space(const Clusters& text, std::size_t at) {
  if (at >= text.size()) return false;
  const std::u16string_view t = text.text();
  const std::size_t end = text.next(at);
  if (end - at == 2 && t[at] == u'\r' && t[at + 1] == u'\n') return true;
  std::size_t i = at;
  UChar32 cp = 0;
  U16_NEXT(t.data(), i, end, cp);
  // The one code point has to fill the whole character: a blank carrying a combining mark is not
  // white space.
  return i == end && u_isUWhiteSpace(cp);
}

bool is_letter_or_number(const Clusters& text, std::size_t at) {
  if (at >= text.size()) return false;
  const std::u16string_view t = text.text();
  std::size_t i = at;
  UChar32 cp = 0;
  // Only the first code point is looked at, unlike in is_white_space, so "e" with a combining
  // accent still counts as a letter.
  U16_NEXT(t.data(), i, t.size(), cp);
  return (U_GET_GC_MASK(cp) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::vector<std::pair<std::size_t, std::size_t>> blank_words(const Clusters& text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); i = text.next(i)) {
    if (!text.is(i, u' ')) continue;
    // Leaves out empty parts. "a  bc" yields 0 to 1 at the first blank, nothing at the second as
    // start is already 2, and 3 to 5 after the loop.
    if (i > start) out.emplace_back(start, i);
    start = i + 1;
  }
  if (text.size() > start) out.emplace_back(start, text.size());
  return out;
}

std::u16string utf16(std::string_view utf8) {
  // One unit per byte is enough: up to three bytes make one unit, and four bytes make two. The
  // real length is set at the end; a failure gives an empty string.
  std::u16string out(utf8.size(), u'\0');
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length, utf8.data(),
                       static_cast<std::int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string utf8(std::u16string_view utf16) {
  // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for two units, and
  // a lone surrogate becomes U+FFFD, which takes three.
  std::string out(utf16.size() * 3, '\0');
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length, utf16.data(),
                     static_cast<std::int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace vusk::refs
