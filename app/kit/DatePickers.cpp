/*
 * Keeps the editing state of three pickers (single day, day range, day with times) and turns keys,
 * clicks and typed text into dates. A caller loads a picker with show() or load(), and later input
 * then moves its fields. The single-day picker has separate signals for text, current day, cursor
 * and month, while the other two send edits through mutate(), which emits one changed() and only
 * when a field differs. The month grids hold copies of this state, so they are brought up to date
 * before handlers connected from outside run. Today comes from a Days object held by plain pointer
 * and not owned, so it must outlive the picker.
 */
#include "app/kit/DatePickers.h"

#include <algorithm>
#include <tuple>

#include "app/kit/Floating.h"
#include "core/dates.h"

namespace vusk::kit {

namespace {

using Glyph = LineIcon::Glyph;

QString dayText(const std::optional<QDate>& day) { return day ? DueDate::text(*day) : QString(); }

// These characters also count as white space for QChar::isSpace(), so the trim below has to rule
// them out by name.
bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// White space around a typed date, line breaks kept.
QStringView trimmedOfSpaces(QStringView text) {
  // Trimming stops at a line break, so "  5 May " becomes "5 May", but " \n " becomes "\n" and is
  // not empty. match() therefore still hands such text to the parser.
  const auto space = [](QChar c) { return c.isSpace() && !isLineBreak(c); };
  qsizetype from = 0, to = text.size();
  while (from < to && space(text[from])) ++from;
  while (to > from && space(text[to - 1])) --to;
  return text.sliced(from, to - from);
}

}  // namespace

void PickerClock::holdMoment() { FloatingController::holdMoment(FloatingController::moment()); }

// Works from the moment now in force, so several passes add up. It also leaves the clock held when
// holdMoment() was not called before it.
void PickerClock::passMoment(int milliseconds) {
  FloatingController::holdMoment(FloatingController::moment() +
                                 std::chrono::milliseconds(milliseconds));
}

void PickerClock::releaseMoment() { FloatingController::holdMoment(std::nullopt); }

// Pickers built without a Days argument read this shared clock, so the pin reaches them too. A
// month already worked out in a constructor is not recomputed by pinning.
void PickerClock::pinToday(const QString& day) {
  const auto parsed = DueDate::parse(day);
  Days::pinShared(parsed ? std::optional(QDateTime(*parsed, QTime(12, 0), Days::shared().zone()))
                         : std::nullopt);
}

QString PickerClock::today() { return DueDate::text(Days::shared().today()); }

// Each pick is built on first call and lives until the program ends, so the references stay valid.
// The functions take the day as an argument, so nothing here goes stale when the date changes.
const QuickPick& QuickPick::today() {
  static const QuickPick pick{QStringLiteral("Today"), Glyph::sun, [](QDate d) { return d; }};
  return pick;
}

const QuickPick& QuickPick::tomorrow() {
  static const QuickPick pick{QStringLiteral("Tomorrow"), Glyph::sunrise,
                              [](QDate d) { return d.addDays(1); }};
  return pick;
}

const QuickPick& QuickPick::endOfWeek() {
  // Weekdays count from Monday as 0, so 4 is Friday. A Friday stands for itself, a Wednesday gives
  // the day two days on, and a Saturday already gives the Friday of the following week.
  static const QuickPick pick{QStringLiteral("End of this week"), Glyph::weekEnd,
                              [](QDate d) { return Days::weekday(d) == 4 ? d : Days::next(4, d); }};
  return pick;
}

const QuickPick& QuickPick::nextWeek() {
  static const QuickPick pick{QStringLiteral("Next week"), Glyph::calendar,
                              [](QDate d) { return Days::next(0, d); }};
  return pick;
}

const QuickPick& QuickPick::inTwoWeeks() {
  static const QuickPick pick{QStringLiteral("In 2 weeks"), Glyph::calendar,
                              [](QDate d) { return d.addDays(14); }};
  return pick;
}

const QList<QuickPick>& QuickPick::due() {
  static const QList<QuickPick> picks{today(), tomorrow(), endOfWeek(), nextWeek(), inTwoWeeks()};
  return picks;
}

const QList<RangePreset>& RangePreset::all() {
  using Range = std::pair<QDate, QDate>;
  static const QList<RangePreset> presets{
      {QStringLiteral("This week"),
       [](QDate t) -> Range {
         const int w = Days::weekday(t);
         // Runs to Friday on a working day and to Sunday at the weekend: Wednesday (2) adds 2
         // days, Saturday (5) adds 1, and Sunday (6) adds 0. The end is thus never before today.
         return {t, t.addDays(w <= 4 ? 4 - w : 6 - w)};
       }},
      {QStringLiteral("Next week"),
       [](QDate t) -> Range {
         const QDate monday = Days::next(0, t);
         return {monday, monday.addDays(4)};
       }},
      {QStringLiteral("Next 2 weeks"),
       [](QDate t) -> Range {
         const QDate monday = Days::next(0, t);
         // Ends on the Friday of the second week: 7 days to the second Monday, then 4 more.
         return {monday, monday.addDays(11)};
       }},
      {QStringLiteral("Next 4 weeks"),
       [](QDate t) -> Range {
         const QDate monday = Days::next(0, t);
         // The same count over four weeks: 21 days to the fourth Monday, then 4 to its Friday.
         return {monday, monday.addDays(25)};
       }},
      {QStringLiteral("This month"),
       [](QDate t) -> Range {
         return {t, Days::monthEnd(t)};
       }},
      {QStringLiteral("Next month"),
       [](QDate t) -> Range {
         // Going to the first of the month before adding one keeps the result on a first. From 31
         // January this gives 1 February.
         const QDate first = Days::monthStart(t).addMonths(1);
         return {first, Days::monthEnd(first)};
       }},
      {QStringLiteral("This quarter"),
       [](QDate t) -> Range {
         // Integer division finds the first month of the quarter: August gives (8 - 1) / 3 * 3 + 1
         // = 7, so July. Two months later is September, whose last day ends the range, while the
         // start stays today.
         const QDate quarter(t.year(), (t.month() - 1) / 3 * 3 + 1, 1);
         return {t, Days::monthEnd(quarter.addMonths(2))};
       }},
  };
  return presets;
}

std::optional<Step> step(int key) {
  switch (key) {
    case Qt::Key_Left:
      return Step{-1, 0};
    case Qt::Key_Right:
      return Step{1, 0};
    case Qt::Key_Up:
      return Step{-7, 0};
    case Qt::Key_Down:
      return Step{7, 0};
    case Qt::Key_PageUp:
      return Step{0, -1};
    case Qt::Key_PageDown:
      return Step{0, 1};
    default:
      return std::nullopt;
  }
}

QDate stepped(QDate day, Step move) {
  // The days are ignored when months is not zero. QDate::addMonths() keeps the day of the month
  // where it can, so 31 January plus one month is the last day of February.
  return move.months != 0 ? day.addMonths(move.months) : day.addDays(move.days);
}

// Single date -----------------------------------------------------------------------------------

SingleDatePickerLogic::SingleDatePickerLogic(QObject* parent)
    : SingleDatePickerLogic(&Days::shared(), parent) {}

SingleDatePickerLogic::SingleDatePickerLogic(const Days* days, QObject* parent)
    : QObject(parent), days_(days), month_(Days::monthStart(days->today())), grid_(days, this) {
  // The grid is connected here, ahead of any outside handler. With direct connections Qt calls
  // slots in the order they were connected, so views find the grid already synced when they hear
  // the signal.
  for (auto signal :
       {&SingleDatePickerLogic::textChanged, &SingleDatePickerLogic::currentChanged,
        &SingleDatePickerLogic::cursorChanged, &SingleDatePickerLogic::monthChanged}) {
    connect(this, signal, this, &SingleDatePickerLogic::syncGrid);
  }
}

void SingleDatePickerLogic::syncGrid() {
  grid_.setMonth(month_);
  // An invalid QDate tells the grid that there is no chosen day or no cursor.
  grid_.setSelected(selected().value_or(QDate()));
  grid_.setCursor(cursor_.value_or(QDate()));
}

void SingleDatePickerLogic::setCurrent(std::optional<QString> current) {
  if (current == current_) return;
  current_ = std::move(current);
  emit currentChanged();
}

void SingleDatePickerLogic::setCanClear(bool canClear) {
  if (canClear == canClear_) return;
  canClear_ = canClear;
  // canClear and showsClear both notify through currentChanged, so this signal covers the flag as
  // well as the day.
  emit currentChanged();
}

void SingleDatePickerLogic::show(const QString& typed) {
  setText(typed);
  syncGrid();  // the current day, even when the text stays empty
  // Typed text decides which month is shown, and the current day only fills in when the text names
  // none. With neither, the month stays where it was.
  std::optional<QDate> day = match();
  if (!day) day = Days::date(current_);
  if (day && Days::monthStart(*day) != month_) {
    month_ = Days::monthStart(*day);
    emit monthChanged();
  }
}

void SingleDatePickerLogic::setQuickTitles(const QStringList& titles) {
  QList<QuickPick> picks;
  // The rows follow the order of the given titles, not that of due(), and a title given twice
  // yields two rows.
  for (const QString& title : titles) {
    for (const QuickPick& pick : QuickPick::due()) {
      if (pick.title == title) picks.append(pick);
    }
  }
  setQuick(std::move(picks));
}

QStringList SingleDatePickerLogic::quickTitles() const {
  QStringList titles;
  for (const QuickPick& pick : quick_) titles.append(pick.title);
  return titles;
}

void SingleDatePickerLogic::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
}

std::optional<QDate> SingleDatePickerLogic::match() const {
  if (trimmedOfSpaces(text_).isEmpty()) return std::nullopt;
  // Today goes along with the text so that the answer can depend on it. Both byte arrays are named
  // locals because the string views only point into them and must not outlast them.
  const QByteArray today = DueDate::text(days_->today()).toUtf8();
  const QByteArray typed = text_.toUtf8();
  // The parser gets the text untrimmed; the trim above only decides whether there is anything to
  // read. Its answer is a day text, which DueDate::parse() turns into a date.
  const auto answer = parseDate(std::string_view(typed.constData(), typed.size()),
                                std::string_view(today.constData(), today.size()));
  if (!answer) return std::nullopt;
  return DueDate::parse(QString::fromStdString(*answer));
}

QString SingleDatePickerLogic::matchLong() const {
  const auto day = match();
  return day ? days_->longText(*day) : QString();
}

QString SingleDatePickerLogic::matchRelative() const {
  const auto day = match();
  return day ? days_->relative(*day) : QString();
}

QVariantList SingleDatePickerLogic::quickRows() const {
  QVariantList rows;
  for (qsizetype i = 0; i < quick_.size(); ++i) {
    rows.append(QVariantMap{{QStringLiteral("title"), quick_[i].title},
                            {QStringLiteral("glyph"), LineIcon::rawValue(quick_[i].glyph)},
                            {QStringLiteral("icon"), LineIcon::name(quick_[i].glyph)},
                            {QStringLiteral("day"), days_->longText(quickDay(i))}});
  }
  return rows;
}

std::optional<QDate> SingleDatePickerLogic::selected() const {
  if (auto day = match()) return day;
  return Days::date(current_);
}

QDate SingleDatePickerLogic::quickDay(qsizetype i) const {
  // QList::at() needs an index within the list, so callers must pass a row of the present quick
  // choices.
  return quick_.at(i).day(days_->today());
}

void SingleDatePickerLogic::setCursorAndMonth(QDate day) {
  // Cursor and month are compared and announced separately, the cursor first. When a step crosses
  // into another month the grid syncs twice, and a cursorChanged handler still sees the old month.
  if (cursor_ != day) {
    cursor_ = day;
    emit cursorChanged();
  }
  if (Days::monthStart(day) != month_) {
    month_ = Days::monthStart(day);
    emit monthChanged();
  }
}

bool SingleDatePickerLogic::keys(int key) {
  const auto move = step(key);
  if (!move) return false;
  // With text present the side arrows move the caret.
  if (!text_.isEmpty() && (key == Qt::Key_Left || key == Qt::Key_Right)) return false;
  // The first key press already steps away from the base: with no cursor and a current day of the
  // 10th, Down lands on the 17th. The typed match plays no part in the base.
  const QDate base = cursor_ ? *cursor_ : Days::date(current_).value_or(days_->today());
  setCursorAndMonth(stepped(base, *move));
  return true;
}

void SingleDatePickerLogic::submit() {
  // A readable text wins over the cursor even when the cursor moved last.
  std::optional<QDate> day = match();
  if (!day) day = cursor_;
  if (day) commit(*day);
}

void SingleDatePickerLogic::commit(QDate day) {
  emit picked(DueDate::text(day));
  emit closeRequested();
}

void SingleDatePickerLogic::commitText(const QString& day) {
  if (const auto parsed = DueDate::parse(day)) commit(*parsed);
}

void SingleDatePickerLogic::move(int months) {
  // Without this test a move by zero would still emit monthChanged(), since this class does not
  // compare before and after.
  if (months == 0) return;
  month_ = month_.addMonths(months);
  emit monthChanged();
}

void SingleDatePickerLogic::clear() {
  emit picked(QString());
  emit closeRequested();
}

// Range -----------------------------------------------------------------------------------------

RangeDatePickerLogic::RangeDatePickerLogic(QObject* parent)
    : RangeDatePickerLogic(&Days::shared(), parent) {}

RangeDatePickerLogic::RangeDatePickerLogic(const Days* days, QObject* parent)
    : QObject(parent),
      days_(days),
      month_(Days::monthStart(days->today())),
      left_(days, this),
      right_(days, this) {
  // The two grids show neighbouring months, so days from outside a month would appear twice.
  left_.setShowsOutside(false);
  right_.setShowsOutside(false);
  connect(this, &RangeDatePickerLogic::changed, this, &RangeDatePickerLogic::syncGrids);
  // Nothing has emitted changed() yet, so the grids need this first sync by hand.
  syncGrids();
}

void RangeDatePickerLogic::syncGrids() {
  left_.setMonth(month_);
  right_.setMonth(month_.addMonths(1));
  const QDate start = from_.value_or(QDate()), end = shownEnd().value_or(QDate());
  const QDate cursor = cursor_.value_or(QDate());
  // Both grids get the same range and cursor, so a range that crosses from one month into the next
  // is drawn in each.
  for (MonthGridModel* grid : {&left_, &right_}) {
    grid->setRange(start, end);
    grid->setCursor(cursor);
  }
}

void RangeDatePickerLogic::chooseText(const QString& day) {
  if (const auto parsed = DueDate::parse(day)) choose(*parsed);
}

void RangeDatePickerLogic::hoverText(const QString& day) { hover(DueDate::parse(day)); }

// Runs an edit and emits changed() at most once, however many fields it touches. A new state field
// must be added to both tuples, or a change to it alone goes unannounced.
template <typename F>
void RangeDatePickerLogic::mutate(F&& change) {
  // std::tuple copies the values here. std::tie would hold references and compare the fields with
  // themselves, so no change would ever be seen.
  const auto before = std::tuple(from_, to_, hovered_, cursor_, end_, month_);
  change();
  if (before != std::tuple(from_, to_, hovered_, cursor_, end_, month_)) emit changed();
}

void RangeDatePickerLogic::show(const std::optional<QString>& start,
                                const std::optional<QString>& target, End editing) {
  mutate([&] {
    from_ = Days::date(start);
    to_ = Days::date(target);
    end_ = editing;
    // Hover and cursor belong to the previous opening of the card, so they do not carry over.
    hovered_.reset();
    cursor_.reset();
    // The left grid opens on the start's month, else the target's, else today's.
    month_ = Days::monthStart(from_ ? *from_ : to_ ? *to_ : days_->today());
  });
}

void RangeDatePickerLogic::show(const QString& start, const QString& target, int editing) {
  const auto day = [](const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
  };
  show(day(start), day(target), editing == 1 ? End::target : End::start);
}

void RangeDatePickerLogic::setEnd(End end) {
  mutate([&] { end_ = end; });
}

std::optional<QDate> RangeDatePickerLogic::shownEnd() const {
  // With a start on the 10th and a target on the 20th, hovering the 15th draws 10 to 15, while
  // hovering the 8th falls back to the 20th. The stored target is not touched by this preview.
  if (end_ == End::target && from_ && hovered_ && *hovered_ >= *from_) return hovered_;
  return to_;
}

QString RangeDatePickerLogic::fieldText(const std::optional<QDate>& day, QStringView title) const {
  if (day) return days_->longText(*day);
  return QStringLiteral("No %1 date").arg(title);
}

QString RangeDatePickerLogic::lengthText() const {
  if (!from_ || !to_) return {};
  return Days::length(*from_, *to_);
}

bool RangeDatePickerLogic::presetSelected(qsizetype i) const {
  if (!from_ || !to_) return false;
  // Compares dates, not which preset was clicked, so a matching range chosen by hand counts too.
  // In September "This month" and "This quarter" both run from today to the 30th, so both rows can
  // be selected together.
  return RangePreset::all().at(i).range(days_->today()) == std::pair(*from_, *to_);
}

QVariantList RangeDatePickerLogic::presetRows() const {
  QVariantList rows;
  for (qsizetype i = 0; i < RangePreset::all().size(); ++i) {
    rows.append(QVariantMap{{QStringLiteral("title"), RangePreset::all()[i].title},
                            {QStringLiteral("selected"), presetSelected(i)}});
  }
  return rows;
}

// Leaves the start on or before the target. With 10 to 20 set and the start being edited, choosing
// 25 sets the start, drops the target and moves on to editing the target. Choosing 22 then
// replaces the start, and choosing 28 sets the target.
void RangeDatePickerLogic::choose(QDate day) {
  mutate([&] {
    if (end_ == End::start) {
      from_ = day;
      if (to_ && *to_ < day) to_.reset();
      end_ = End::target;
    } else if (from_ && day < *from_) {
      from_ = day;
      to_.reset();
    } else {
      to_ = day;
      // A target chosen without a start makes a range of one day.
      if (!from_) from_ = day;
    }
  });
}

void RangeDatePickerLogic::choosePreset(qsizetype i) {
  const auto [start, last] = RangePreset::all().at(i).range(days_->today());
  mutate([&] {
    from_ = start;
    to_ = last;
    month_ = Days::monthStart(start);
    // Leaves the target as the end being edited, so a following click at or after the start
    // adjusts the preset's end.
    end_ = End::target;
  });
}

void RangeDatePickerLogic::hover(std::optional<QDate> day) {
  mutate([&] { hovered_ = day; });
}

bool RangeDatePickerLogic::keys(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Without a cursor Return is reported as not handled, so the caller may use it for something
    // else.
    if (!cursor_) return false;
    choose(*cursor_);
    return true;
  }
  const auto move = step(key);
  if (!move) return false;
  const std::optional<QDate>& endDay = end_ == End::target ? to_ : from_;
  // Stepping starts from the cursor, else from the end being edited, else from today.
  const QDate base = cursor_ ? *cursor_ : endDay.value_or(days_->today());
  const QDate result = stepped(base, *move);
  mutate([&] {
    cursor_ = result;
    // Two months are on view, so they shift only when the cursor leaves both. With March and April
    // shown, going right from 30 April gives 1 May and puts May on the left, while moving from
    // March into April changes nothing.
    if (result < month_ || result > Days::monthEnd(month_.addMonths(1)))
      month_ = Days::monthStart(result);
  });
  return true;
}

void RangeDatePickerLogic::move(int months) {
  mutate([&] { month_ = month_.addMonths(months); });
}

void RangeDatePickerLogic::clearDates() {
  mutate([&] {
    from_.reset();
    to_.reset();
    // Editing returns to the start, so the next chosen day begins a new range. The shown month
    // stays.
    end_ = End::start;
  });
}

void RangeDatePickerLogic::setDates() {
  emit datesSet(dayText(from_), dayText(to_));
  emit closeRequested();
}

// Date and time ---------------------------------------------------------------------------------

QVariant TimeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= 48) return {};
  // Row 20 is minute 600, or 10:00, and the last row is 1410, or 23:30. An end at 1440 therefore
  // has no row of its own.
  const int minutes = index.row() * 30;
  if (role == MinutesRole) return minutes;
  return read ? read(minutes, role) : QVariant();
}

QHash<int, QByteArray> TimeListModel::roleNames() const {
  return {
      {MinutesRole, "minutes"}, {TimeRole, "time"}, {NoteRole, "note"}, {SelectedRole, "selected"}};
}

DateTimePickerLogic::DateTimePickerLogic(QObject* parent)
    : DateTimePickerLogic(&Days::shared(), parent) {}

DateTimePickerLogic::DateTimePickerLogic(const Days* days, QObject* parent)
    : QObject(parent),
      days_(days),
      day_(days->today()),
      month_(Days::monthStart(day_)),
      times_(this),
      grid_(days, this) {
  // The constructor does not go through mutate(), so the grid gets its first month and day here.
  grid_.setMonth(month_);
  grid_.setSelected(day_);
  // The callback captures this, which holds because the picker itself contains the list model.
  times_.read = [this](int minutes, int role) -> QVariant {
    // Only an exact half hour can match, so a typed 10:10 leaves no row selected. The selected row
    // shows the duration in place of its busy note.
    const bool selected = minutes == edited();
    switch (role) {
      case TimeListModel::TimeRole:
        return days_->clock(minutes);
      case TimeListModel::NoteRole:
        return selected ? duration(end_ - start_) : busy_.value(minutes);
      case TimeListModel::SelectedRole:
        return selected;
      default:
        return {};
    }
  };
}

// Runs an edit, and if a listed field changed, refreshes the grid and the time rows before
// emitting changed(), so handlers find both models up to date. busy_ is not among the compared
// fields.
template <typename F>
void DateTimePickerLogic::mutate(F&& change) {
  const auto before = std::tuple(day_, month_, start_, end_, allDay_, field_, typed_, firstRow_);
  change();
  if (before == std::tuple(day_, month_, start_, end_, allDay_, field_, typed_, firstRow_)) return;
  grid_.setMonth(month_);
  grid_.setSelected(day_);
  times_.refresh();
  emit changed();
}

void DateTimePickerLogic::load(const Value& value, QMap<int, QString> busy) {
  // Set before mutate(), whose refresh already reads the new notes.
  busy_ = std::move(busy);
  mutate([&] {
    day_ = DueDate::parse(value.day).value_or(days_->today());
    month_ = Days::monthStart(day_);
    start_ = value.start.value_or(600);
    end_ = value.end.value_or(start_ + 45);
    // A missing start means all day. The times still get usable defaults, 600 to 645 (10:00 to
    // 10:45), so switching all day off has something to show.
    allDay_ = !value.start;
    field_ = Field::start;
    typed_ = days_->clock(start_);
    // Leaves up to three rows above the start's row: 600 / 30 - 3 = 17, which is 8:30. A start at
    // 60 gives -1, which the clamp raises to 0.
    firstRow_ = std::clamp(start_ / 30 - 3, 0, 47);
  });
  // Needed when only the notes differ: mutate() then sees no change and refreshes nothing.
  times_.refresh();
}

void DateTimePickerLogic::load(const QString& day, const QVariant& start, const QVariant& end,
                               const QVariantMap& busy) {
  const auto minutes = [](const QVariant& v) -> std::optional<int> {
    bool ok = false;
    const int m = v.toInt(&ok);
    return v.isValid() && !v.isNull() && ok ? std::optional(m) : std::nullopt;
  };
  QMap<int, QString> notes;
  for (auto it = busy.cbegin(); it != busy.cend(); ++it) {
    bool ok = false;
    const int m = it.key().toInt(&ok);
    // Keys that are not whole numbers are skipped. Rows look notes up by exact minute, so only
    // keys on a half hour can show.
    if (ok) notes.insert(m, it.value().toString());
  }
  load(Value{day, minutes(start), minutes(end)}, std::move(notes));
}

void DateTimePickerLogic::setAllDay(bool allDay) {
  mutate([&] { allDay_ = allDay; });
}

void DateTimePickerLogic::setTyped(const QString& typed) {
  mutate([&] { typed_ = typed; });
}

QString DateTimePickerLogic::duration(int n) {
  // Tested first so that 0 reads "0 min", since 0 also divides evenly by 60. Then 120 gives "2 hr"
  // and 90 gives "1 hr 30 min".
  if (n >= -59 && n <= 59) return QStringLiteral("%1 min").arg(n);
  if (n % 60 == 0) return QStringLiteral("%1 hr").arg(n / 60);
  return QStringLiteral("%1 hr %2 min").arg(n / 60).arg(n % 60);
}

void DateTimePickerLogic::set(int m) {
  mutate([&] {
    if (field_ == Field::end) {
      // The end stays at least 15 minutes after the start: with a start at 600, asking for 605
      // gives 615.
      end_ = std::max(m, start_ + 15);
    } else {
      // Moving the start carries the end along: 600 to 645 moved to 840 ends at 885. The length is
      // raised to at least 15, and the end stops at midnight, so a start at 1410 with 45 minutes
      // ends at 1440 and the length shrinks to 30.
      const int length = end_ - start_;
      start_ = m;
      end_ = std::min(m + std::max(length, 15), 1440);
    }
    // Comes after the times are settled, so the box shows the adjusted time rather than the one
    // asked for.
    typed_ = days_->clock(edited());
  });
}

void DateTimePickerLogic::submitTyped() {
  const QByteArray text = typed_.toUtf8();
  if (const auto minutes = parseTime(std::string_view(text.constData(), text.size()))) {
    set(int(*minutes));
  } else {
    // Unreadable text changes no time; the box goes back to the stored one.
    mutate([&] { typed_ = days_->clock(edited()); });
  }
}

void DateTimePickerLogic::edit(Field which) {
  mutate([&] {
    // The field has to change first, because edited() reads it to choose which time fills the box.
    field_ = which;
    typed_ = days_->clock(edited());
  });
}

void DateTimePickerLogic::pickDay(QDate day) {
  // The shown month is left alone; only load() and move() change it.
  mutate([&] { day_ = day; });
}

void DateTimePickerLogic::pickText(const QString& day) {
  if (const auto parsed = DueDate::parse(day)) pickDay(*parsed);
}

void DateTimePickerLogic::move(int months) {
  mutate([&] { month_ = month_.addMonths(months); });
}

void DateTimePickerLogic::done() {
  Value value{DueDate::text(day_), std::nullopt, std::nullopt};
  // An all-day value carries no times, though start_ and end_ keep theirs in the picker. Text
  // still sitting in the time box does not count here until submitTyped() has read it.
  if (!allDay_) {
    value.start = start_;
    value.end = end_;
  }
  emit finished(value);
  // An empty QVariant reaches QML as undefined, which keeps a missing time apart from minute 0.
  const auto number = [](const std::optional<int>& m) { return m ? QVariant(*m) : QVariant(); };
  emit picked(value.day, number(value.start), number(value.end));
  emit closeRequested();
}

}  // namespace vusk::kit
