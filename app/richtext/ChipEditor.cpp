/*
 * Turns edits of a plain text with reference tokens in it into stored markup and back, and drives
 * the picker for a mention typed at its end. Typing arrives through setDisplay(), while load(),
 * pick(), chipLinks() and appendNewline() write the text themselves; these and setRefs() end in
 * replace(), which swaps text and entries together, signals what differs and then calls follow().
 * follow() derives the query from the text, updateResults() ranks the catalogue for it, and
 * updatePickerOpen() combines results, caret and focus into the open state. Positions are
 * half-open ranges of UTF-16 units in `display_`, and results are indices into `catalog_`, so text
 * and ranges, or catalogue and indices, have to change together.
 */
#include "app/richtext/ChipEditor.h"

#include <algorithm>
#include <array>

#include "app/richtext/RefChips.h"
#include "app/richtext/RichTextState.h"
#include "app/richtext/Text16.h"

namespace vusk::richtext {

namespace {

using refs::Clusters;
using refs::RefKind;

// In characters, not units: a mention of 40 characters behind its "@" still queries, and the 41st
// ends it.
constexpr std::size_t kQueryLimit = 40;
// How far a mention's tail is read: a query's characters at their longest, and the units in
// front of its "@" that settle the character there.
constexpr qsizetype kTailUnits = static_cast<qsizetype>(kQueryLimit) * 32;
constexpr qsizetype kLeadUnits = 64;

// The picker's share of each kind, in the kinds' order.
constexpr std::array<std::size_t, 5> kShare{4, 4, 5, 3, 3};

// A "\r\n" pair counts as one character, so the plain test for "\n" misses it. The pair is matched
// by its units, and the boundary behind it rules out a longer character.
bool isLineBreak(const Clusters& c, std::size_t at) {
  if (c.is(at, u'\n')) return true;
  const auto t = c.text();
  return at + 1 < t.size() && t[at] == u'\r' && t[at + 1] == u'\n' && c.boundary(at + 2);
}

// Ranges are half-open, so neighbours such as [2,5) and [5,8) do not overlap, and an empty range
// overlaps nothing.
bool overlaps(ChipEditor::Span a, ChipEditor::Span b) {
  if (a.start == a.end || b.start == b.end) return false;
  return a.start < b.end && b.start < a.end;
}

// `word` occurs in `hay` from one character boundary to another.
bool occurs(std::u16string_view hay, bool ascii, std::u16string_view word) {
  // ASCII text needs no character boundaries worked out, so a plain search is enough and spares
  // building Clusters for each word of each entry.
  if (ascii) return hay.find(word) != std::u16string_view::npos;
  return Clusters(hay).find(word, 0) != std::u16string_view::npos;
}

// `text` starts with `prefix`, and the prefix ends on a character boundary.
bool startsWith(std::u16string_view text, std::u16string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  if (prefix.size() == text.size()) return true;
  return Clusters(text).boundary(prefix.size());
}

std::vector<std::u16string> wordsOf(const std::u16string& text) {
  const Clusters c(text);
  std::vector<std::u16string> out;
  for (auto [from, to] : refs::blank_words(c)) out.emplace_back(text.substr(from, to - from));
  return out;
}

}  // namespace

ChipEditor::ChipEditor(QObject* parent) : QObject(parent) {}

// ---------------------------------------------------------------------------------------------
// Stored properties

void ChipEditor::setDisplay(const QString& text) {
  // Also ends the round trip after a rewrite: a field that hands back the text it was just given
  // changes nothing here.
  if (text == display_) return;
  // The changed stretch: what the old and new texts do not share at either end.
  const TextChange change = changeBetween(display_, text);
  const qsizetype prefix = change.start;
  const qsizetype oldEnd = change.start + change.removed;
  const qsizetype shift = text.size() - display_.size();
  std::vector<Entry> entries;
  entries.reserve(entries_.size());
  for (Entry e : entries_) {
    if (e.span) {
      // Typing right behind a token leaves its range alone, and typing right in front moves it.
      // With a token at [3,5), inserting two units at 0 gives prefix 0, oldEnd 0 and shift 2, so
      // the range becomes [5,7). An insertion at 4 lies past the start and before the end, matches
      // neither case and drops the range.
      if (e.span->end <= prefix) {
        // before the edit
      } else if (e.span->start >= oldEnd) {
        e.span->start += shift;
        e.span->end += shift;
      } else {
        e.span.reset();
      }
    }
    // A picked person whose token was edited is plain text again.
    if (!e.listed && !e.span) continue;
    entries.push_back(std::move(e));
  }
  // The text came from the field, so no rewrite goes back to it.
  replace(text, std::move(entries), false, false);
  // Has to follow replace(), because chipLinks() works on `display_` and on the ranges as they
  // stand after this edit.
  if (source_ && display_.contains(QStringLiteral("vusk://"))) chipLinks(source_->refLookup());
}

std::vector<refs::Ref> ChipEditor::refs() const {
  std::vector<refs::Ref> out;
  for (const Entry& e : entries_)
    if (e.listed) out.push_back(e.ref);
  return out;
}

// Earlier references go with their ranges, even when the new list names them again; markup() then
// looks for their tokens in the text. Tracked people without a reference stay, or their "@" would
// open a mention.
void ChipEditor::setRefs(const std::vector<refs::Ref>& list) {
  std::vector<Entry> entries;
  for (const Entry& e : entries_)
    if (!e.listed) entries.push_back(e);
  for (const refs::Ref& r : list) entries.push_back({r, std::nullopt, true});
  replace(display_, std::move(entries), false, false);
}

void ChipEditor::setPicked(int index) {
  if (index == picked_) return;
  picked_ = index;
  Q_EMIT pickedChanged();
}

void ChipEditor::setCatalog(std::vector<RefItem> items) {
  catalog_ = std::move(items);
  prepared_.clear();
  prepared_.reserve(catalog_.size());
  // `prepared_` runs parallel to `catalog_`: updateResults() reads both with the same index, so
  // neither may be reordered or resized alone.
  for (const RefItem& item : catalog_) prepared_.push_back(prepare(item));
  Q_EMIT catalogChanged();
  updateResults();
}

void ChipEditor::setCaret(int at) {
  if (at == caret_) return;
  caret_ = at;
  // Once the caret has left the end, a typed blank is no longer the one doubling the blank a pick
  // wrote, so press() must let it through.
  if (caret_ != display_.size()) pickedBlank_ = false;
  Q_EMIT caretChanged();
  updatePickerOpen();
}

void ChipEditor::setFocused(bool on) {
  if (on == focused_) return;
  focused_ = on;
  Q_EMIT focusedChanged();
  updatePickerOpen();
}

// Only remembers the state. The catalogue is fetched when the next mention starts, the lookup when
// edited text holds a link.
void ChipEditor::setSource(RichTextState* state) {
  if (state == source_) return;
  source_ = state;
  Q_EMIT sourceChanged();
}

// ---------------------------------------------------------------------------------------------
// Markup out and in

QString ChipEditor::markup() const {
  struct Replacement {
    Span span;
    std::u16string text;
  };
  std::vector<Replacement> replacements;
  std::vector<Span> taken;
  // Tokens that kept their range are written where they stand; people stay plain mentions.
  for (const Entry& e : entries_) {
    if (!e.span) continue;
    // People are marked as taken too, although nothing is written for them, so that the search
    // below cannot claim text inside their tokens.
    taken.push_back(*e.span);
    if (!e.listed || e.ref.kind == RefKind::person) continue;
    replacements.push_back({*e.span, e.ref.markup()});
  }
  // Read into characters only when a token has to be looked for: a long draft pays that once
  // per lookup, not on every markup read.
  std::optional<Clusters> clusters;
  // Second pass, for references without a range, run after all known ranges are taken. Two
  // references with the same token get the first and the second free occurrence in entry order;
  // one that finds none is left out of the markup.
  for (const Entry& e : entries_) {
    if (e.span || !e.listed || e.ref.kind == RefKind::person) continue;
    if (!clusters) clusters.emplace(u16(display_));
    const std::u16string token = e.ref.token();
    std::size_t from = 0;
    while (true) {
      const std::size_t at = clusters->find(token, from);
      if (at == std::u16string_view::npos) break;
      const Span span{static_cast<qsizetype>(at), static_cast<qsizetype>(at + token.size())};
      const auto clash = std::find_if(taken.begin(), taken.end(),
                                      [&](const Span& t) { return overlaps(t, span); });
      if (clash == taken.end()) {
        taken.push_back(span);
        replacements.push_back({span, e.ref.markup()});
        break;
      }
      // Moves at least one unit on, so that an empty token cannot hold the loop in place.
      from = at + std::max<std::size_t>(token.size(), 1);
    }
  }
  // Replaced from the last to the first, because markup and token can differ in length. With
  // tokens at [0,3) and [10,14), writing the one at 10 first leaves the offset 0 valid; the other
  // way round, 10 would point at the wrong text.
  std::stable_sort(
      replacements.begin(), replacements.end(),
      [](const Replacement& a, const Replacement& b) { return a.span.start > b.span.start; });
  QString out = display_;
  for (const Replacement& r : replacements)
    out.replace(r.span.start, r.span.end - r.span.start, qs16(r.text));
  return out;
}

// Builds the shown text one character at a time. A "[" that opens a chip is swapped for its token,
// whose range is where `shown` ends at that moment; a "[" that opens none is copied like other
// text. The previous entries are all replaced, and people read here are listed, unlike picked
// ones.
void ChipEditor::load(const QString& markup) {
  const std::u16string_view text = u16(markup);
  const Clusters c(text);
  std::u16string shown;
  std::vector<Entry> entries;
  std::size_t i = 0;
  while (i < text.size()) {
    if (c.is(i, u'[')) {
      if (auto chip = refs::chip(c, i)) {
        const std::u16string token = chip->ref.token();
        const Span span{static_cast<qsizetype>(shown.size()),
                        static_cast<qsizetype>(shown.size() + token.size())};
        shown += token;
        entries.push_back({std::move(chip->ref), span, true});
        i = chip->end;
        continue;
      }
    }
    const std::size_t e = c.next(i);
    shown.append(text.substr(i, e - i));
    i = e;
  }
  replace(qs16(shown), std::move(entries), true, false);
}

// ---------------------------------------------------------------------------------------------
// The mention and the picker

ChipEditor::Tail ChipEditor::tail() const {
  // A mention runs to the end of the text within one line and a query's length, so only the
  // text around the last "@"s is read: a draft of megabytes costs a key no more than a short one.
  for (qsizetype at = display_.lastIndexOf(QLatin1Char('@')); at >= 0;
       at = at == 0 ? -1 : display_.lastIndexOf(QLatin1Char('@'), at - 1)) {
    // Ends the search instead of trying the next "@": an earlier one has even more text behind it
    // and the same newline.
    if (display_.size() - at > kTailUnits || display_.indexOf(QLatin1Char('\n'), at) >= 0) break;
    // Characters never run across a line's end; the few units before the "@" are enough to
    // tell the one in front of it.
    const qsizetype line = display_.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const qsizetype from = std::max(line, at - kLeadUnits);
    // The window may begin in mid-line, so `at` is kept relative to `from` and callers add the two
    // for a position in `display_`. An "@" that is only part of a longer character fails the test
    // below, and the search goes on to the one before it.
    Tail t{from, at - from, Clusters(u16(display_).substr(static_cast<std::size_t>(from)))};
    if (t.clusters.is(static_cast<std::size_t>(t.at), u'@')) return t;
  }
  return {};
}

qsizetype ChipEditor::lastAt() const {
  const Tail t = tail();
  return t.at < 0 ? -1 : t.from + t.at;
}

bool ChipEditor::insideToken(qsizetype at) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.span && e.span->start <= at && at < e.span->end;
  });
}

// Recomputes the mention from the text alone. An "@" opens one at the start of the text or a line,
// or behind a blank or "(": "(@an" gives the query "an", while "mail@an" gives none because an "l"
// stands in front. A lone "@" gives an empty query, which differs from no query and offers the
// catalogue unfiltered.
void ChipEditor::follow() {
  std::optional<QString> next;
  const Tail t = tail();
  if (t.at >= 0 && !insideToken(t.from + t.at)) {
    const Clusters& c = t.clusters;
    const std::u16string_view text = c.text();
    const qsizetype at = t.at;
    // The window starts at the text's start, a line's start or well before the "@".
    bool opens = at == 0;
    if (!opens) {
      std::size_t before = static_cast<std::size_t>(at) - 1;
      while (before > 0 && !c.boundary(before)) --before;
      opens = c.is(before, u' ') || c.is(before, u'(') || isLineBreak(c, before);
    }
    if (opens) {
      const std::size_t from = static_cast<std::size_t>(at) + 1;
      bool broken = false;
      for (std::size_t i = from; i < text.size() && !broken; i = c.next(i))
        broken = isLineBreak(c, i);
      if (!broken && c.count(from, text.size(), kQueryLimit + 1) <= kQueryLimit)
        next = display_.mid(t.from + at + 1);
    }
  }
  if (next != query_) {
    const bool started = !query_ && next;
    query_ = std::move(next);
    Q_EMIT queryChanged();
    setPicked(0);
    // A mention starting takes a fresh catalogue; typing on only ranks that snapshot again.
    if (started && source_) {
      setCatalog(source_->refCatalog());
      // setCatalog() has already ranked the new catalogue for this query.
      return;
    }
    updateResults();
  }
}

// Ranks the catalogue for the query and keeps the best of each kind, the kinds in their own order.
// Kinds index `ranked` and `kShare` directly, so a sixth kind needs both arrays extended. Without
// a query the results are empty, which also closes the picker.
void ChipEditor::updateResults() {
  std::vector<int> next;
  if (query_) {
    const std::u16string lower = refs::lowercased(u16(*query_));
    const std::vector<std::u16string> words = wordsOf(lower);
    // Per kind, the best ranks first; equal ranks keep their catalogue order.
    std::array<std::array<std::vector<int>, 3>, 5> ranked;
    for (std::size_t i = 0; i < catalog_.size(); ++i) {
      const RefItem& item = catalog_[i];
      if (item.kind == RefKind::person && item.sub == QStringLiteral("You")) continue;
      const auto kind = static_cast<std::size_t>(item.kind);
      // An empty query has no words to match and gives everything the lowest matching rank, so
      // each kind shows its first entries in catalogue order.
      const int r = lower.empty() ? 1 : rankPrepared(prepared_[i], lower, words);
      if (r == 0) continue;
      // Rank 3 goes to slot 0 and rank 1 to slot 2. For a share of 4 and entries 0 to 5 ranked 1,
      // 3, 2, 1, 3, 1, the slots hold {1,4}, {2} and {0,3,5}, and the loop below keeps 1, 4, 2, 0.
      // A slot never needs more than the whole share, so it stops growing there.
      auto& slot = ranked[kind][static_cast<std::size_t>(3 - r)];
      if (slot.size() < kShare[kind]) slot.push_back(static_cast<int>(i));
    }
    for (std::size_t kind = 0; kind < ranked.size(); ++kind) {
      std::size_t kept = 0;
      for (const auto& slot : ranked[kind])
        for (int index : slot)
          if (kept < kShare[kind]) {
            next.push_back(index);
            ++kept;
          }
    }
  }
  if (next != results_) {
    results_ = std::move(next);
    Q_EMIT resultsChanged();
  }
  updatePickerOpen();
}

// Has to run after a change of results, caret, focus or text length. An unknown caret (-1) counts
// as being at the end, so a field that never reports one still gets a picker.
void ChipEditor::updatePickerOpen() {
  const bool atEnd = caret_ < 0 || caret_ >= display_.size();
  const bool offering = !results_.empty() && atEnd;
  if (offering != offering_) {
    offering_ = offering;
    Q_EMIT offeringChanged();
  }
  const bool open = focused_ && offering;
  if (open == pickerOpen_) return;
  pickerOpen_ = open;
  Q_EMIT pickerOpenChanged();
}

bool ChipEditor::pickerOpen() const { return pickerOpen_; }

std::vector<RefItem> ChipEditor::results() const {
  std::vector<RefItem> out;
  out.reserve(results_.size());
  for (int i : results_) out.push_back(catalog_[static_cast<std::size_t>(i)]);
  return out;
}

ChipEditor::Prepared ChipEditor::prepare(const RefItem& item) {
  Prepared p;
  p.label = refs::lowercased(u16(item.label));
  p.ident = refs::lowercased(u16(item.ident));
  p.hay = p.label + u' ' + p.ident + u' ' + refs::lowercased(u16(item.sub));
  p.ascii = std::all_of(p.hay.begin(), p.hay.end(), [](char16_t u) { return u < 0x80; });
  // Offsets into `p.label`, the lowercased text; they need not fit the original label, whose
  // length lowercasing can change.
  p.labelWords = refs::blank_words(Clusters(p.label));
  return p;
}

// Returns 0 when a query word is missing, 3 when label or ident starts with the whole query, 2
// when a label word starts with the first query word, and 1 otherwise. For the label "fix login
// bug", "fix l" gives 3, "login fix" gives 2 and "ogin" gives 1. Query and words must already be
// lowercased, as prepare() does for the entry.
int ChipEditor::rankPrepared(const Prepared& p, const std::u16string& query,
                             const std::vector<std::u16string>& words) {
  for (const std::u16string& w : words)
    if (!occurs(p.hay, p.ascii, w)) return 0;
  if (startsWith(p.label, query) || startsWith(p.ident, query)) return 3;
  if (!words.empty()) {
    const std::u16string_view label = p.label;
    for (auto [from, to] : p.labelWords)
      if (startsWith(label.substr(from, to - from), words.front())) return 2;
  }
  return 1;
}

int ChipEditor::rank(const RefItem& item, const QString& query) {
  if (query.isEmpty()) return 1;
  const std::u16string lower = refs::lowercased(u16(query));
  return rankPrepared(prepare(item), lower, wordsOf(lower));
}

// Replaces everything from the last "@" to the end by the token and a blank, which is why it
// refuses a caret elsewhere. In "hi @an" the "@" is at 3, so a token of 5 units gets the range
// [3,8) and the blank follows at 8.
void ChipEditor::pick(const RefItem& item) {
  if (caret_ >= 0 && caret_ < display_.size()) return;
  const qsizetype at = lastAt();
  if (at < 0 || insideToken(at)) return;
  const refs::Ref ref = item.ref();
  const QString token = qs16(ref.token());
  std::vector<Entry> entries;
  for (Entry e : entries_) {
    // Text from the "@" on is about to go, so ranges reaching past it are void. A listed reference
    // stays without one, and a tracked person is dropped.
    if (e.span && e.span->end > at) e.span.reset();
    if (!e.listed && !e.span) continue;
    entries.push_back(std::move(e));
  }
  entries.push_back({ref, Span{at, at + token.size()}, ref.kind != RefKind::person});
  replace(display_.left(at) + token + QLatin1Char(' '), std::move(entries), true, true);
  // Set only after replace(), which clears it.
  pickedBlank_ = true;
  setPicked(0);
}

void ChipEditor::pickAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= results_.size()) return;
  pick(catalog_[static_cast<std::size_t>(results_[static_cast<std::size_t>(index)])]);
}

void ChipEditor::chipLinks(const RefLookup& lookup) {
  if (!display_.contains(QStringLiteral("vusk://"))) return;
  const std::u16string_view text = u16(display_);
  const Clusters c(text);
  // Tracked tokens are copied whole: a link inside one is part of its label.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < entries_.size(); ++k)
    if (entries_[k].span) order.push_back(k);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return entries_[a].span->start < entries_[b].span->start;
  });
  // Ranges are moved in this copy, while `entries_` keeps the old positions that the walk through
  // the old text still compares with.
  std::vector<Entry> entries = entries_;
  std::vector<Entry> added;
  std::u16string out;
  out.reserve(text.size());
  std::size_t next = 0;  // the next tracked token in text order
  bool converted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (next < order.size() && static_cast<std::size_t>(entries_[order[next]].span->start) <= i) {
      Entry& e = entries[order[next]];
      const auto start = static_cast<std::size_t>(e.span->start);
      const auto end = static_cast<std::size_t>(e.span->end);
      // How far the conversions so far have moved the text. If a link of 20 units at 0 became a
      // token of 6, a tracked token at [21,25) is reached with 7 units written, so it moves by -14
      // to [7,11).
      const qsizetype moved = static_cast<qsizetype>(out.size()) - e.span->start;
      if (end > i) out.append(text.substr(std::max(i, start), end - std::max(i, start)));
      e.span->start += moved;
      e.span->end += moved;
      i = std::max(i, end);
      ++next;
      continue;
    }
    // Passed to the link reader as its end, so that a link typed directly against a tracked token
    // does not take in the token's text.
    const std::size_t limit = next < order.size()
                                  ? static_cast<std::size_t>(entries_[order[next]].span->start)
                                  : text.size();
    if (text[i] == u'v') {
      if (auto link = refs::bare_link(c, i, limit)) {
        // A link to something the lookup does not know stays in the text as it was typed.
        const auto item = lookup.find(refKey(link->kind, qs16(link->id)));
        if (item != lookup.end()) {
          refs::Ref ref = item->ref();
          // The lookup is keyed by kind and id alone, so the comment has to be carried over from
          // the link.
          ref.comment = link->comment;
          const std::u16string token = ref.token();
          const Span span{static_cast<qsizetype>(out.size()),
                          static_cast<qsizetype>(out.size() + token.size())};
          out += token;
          added.push_back({std::move(ref), span, true});
          converted = true;
          i = link->end;
          continue;
        }
      }
    }
    const std::size_t e = c.next(i);
    out.append(text.substr(i, e - i));
    i = e;
  }
  // Without a conversion the field gets no rewrite, and its caret and undo stay untouched.
  if (!converted) return;
  // A person read from a link joins no reference list: it is written as a plain mention, and
  // tracked only so that its "@" opens no picker.
  for (Entry& e : added) {
    if (e.ref.kind == RefKind::person) e.listed = false;
    entries.push_back(std::move(e));
  }
  replace(qs16(out), std::move(entries), true, false);
}

std::vector<ChipEditor::Span> ChipEditor::tokens() const {
  std::vector<Span> out;
  for (const Entry& e : entries_)
    if (e.span) out.push_back(*e.span);
  std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  return out;
}

// The text grows only behind the existing tokens, so the entries keep their ranges as they are.
void ChipEditor::appendNewline() { replace(display_ + QLatin1Char('\n'), entries_, true, true); }

ChipEditor::KeyOutcome ChipEditor::press(int key, int modifiers, bool autoRepeat,
                                         bool returnSends) {
  const bool open = pickerOpen();
  const int count = static_cast<int>(results_.size());
  // Results can shrink while `picked_` stays, and setPicked() takes any index, so the highlight is
  // held to the last row.
  const auto highlighted = [&] { return std::min(count - 1, picked_); };
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A held key sends or picks once.
      if (autoRepeat) return KeyOutcome::Handled;
      if (open) {
        pickAt(highlighted());
        return KeyOutcome::Handled;
      }
      // Ctrl+Return belongs to the sheet around the field: its primary button.
      if ((modifiers & Qt::ControlModifier) != 0) return KeyOutcome::Ignored;
      const bool newline = (modifiers & (Qt::ShiftModifier | Qt::AltModifier)) != 0;
      // Where Return does not send, a plain Return falls through and adds a newline, just as Shift
      // or Alt does.
      if (!newline && returnSends) return KeyOutcome::Submit;
      appendNewline();
      return KeyOutcome::Handled;
    }
    case Qt::Key_Tab:
      if (autoRepeat) return KeyOutcome::Handled;
      if (open) {
        pickAt(highlighted());
        return KeyOutcome::Handled;
      }
      return KeyOutcome::FocusNext;
    case Qt::Key_Down:
      if (!open) return KeyOutcome::Ignored;
      // The highlight stops at the last row, and on the way up at the first; it does not wrap
      // round.
      setPicked(std::min(count - 1, picked_ + 1));
      return KeyOutcome::Handled;
    case Qt::Key_Up:
      if (!open) return KeyOutcome::Ignored;
      setPicked(std::max(0, picked_ - 1));
      return KeyOutcome::Handled;
    case Qt::Key_Space:
      // A pick writes a blank behind its token; the one a person types next out of habit would
      // make two.
      if (!pickedBlank_ || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return KeyOutcome::Ignored;
      // Swallows a single blank: the flag is gone afterwards, so a second press types one.
      pickedBlank_ = false;
      return KeyOutcome::Handled;
    case Qt::Key_Escape:
      // Reported whether or not the picker is open; what gets cancelled is up to the field.
      return KeyOutcome::Cancel;
    default:
      return KeyOutcome::Ignored;
  }
}

// ---------------------------------------------------------------------------------------------
// One way in for every change of the text or the references

void ChipEditor::replace(QString text, std::vector<Entry> entries, bool fromEditor,
                         bool caretToEnd) {
  pickedBlank_ = false;
  const QString old = std::exchange(display_, std::move(text));
  const bool textChanged = old != display_;
  // Read while `entries_` still holds the old entries; after the move below there would be nothing
  // left to compare with.
  const std::vector<Span> oldTokens = tokens();
  const std::vector<refs::Ref> oldRefs = refs();
  entries_ = std::move(entries);
  if (textChanged) {
    if (fromEditor) {
      const TextChange change = changeBetween(old, display_);
      // Only the differing stretch is sent, and only when the editor made the change itself: for
      // text the field supplied, a rewrite would apply the edit twice.
      Q_EMIT rewrite(change.start, change.removed, change.inserted, caretToEnd);
    }
    Q_EMIT displayChanged();
  } else if (fromEditor && caretToEnd) {
    // The text is the same but the caret still has to move, so an empty replacement at the end
    // carries the request.
    Q_EMIT rewrite(static_cast<int>(display_.size()), 0, QString(), true);
  }
  const bool refsMoved = refs() != oldRefs;
  const bool tokensMoved = tokens() != oldTokens;
  if (refsMoved) Q_EMIT refsChanged();
  if (tokensMoved) Q_EMIT tokensChanged();
  // The markup is written on demand: it can only have changed with the text or the references.
  if (textChanged || refsMoved || tokensMoved) Q_EMIT markupChanged();
  // Runs last because it needs the new text and the new ranges: with the old ones, the "@" of a
  // token just picked would open a mention again.
  follow();
  // Needed even when the query stayed the same, since a new text length changes whether the caret
  // is at the end.
  updatePickerOpen();
}

// ---------------------------------------------------------------------------------------------
// QML faces

QVariantList ChipEditor::qmlRefs() const {
  QVariantList out;
  for (const refs::Ref& r : refs()) out.push_back(refMap(r));
  return out;
}

QVariantList ChipEditor::qmlCatalog() const {
  QVariantList out;
  for (const RefItem& item : catalog_) out.push_back(QVariant::fromValue(item));
  return out;
}

QVariantList ChipEditor::qmlResults() const {
  QVariantList out;
  for (int i : results_) out.push_back(QVariant::fromValue(catalog_[static_cast<std::size_t>(i)]));
  return out;
}

QVariantList ChipEditor::qmlRows() const {
  QVariantList out;
  for (PickerRow& row : pickerRows(results())) out.push_back(QVariant::fromValue(std::move(row)));
  return out;
}

QVariantList ChipEditor::qmlTokens() const {
  QVariantList out;
  for (const Span& s : tokens())
    out.push_back(QVariantMap{{QStringLiteral("start"), s.start}, {QStringLiteral("end"), s.end}});
  return out;
}

}  // namespace vusk::richtext
