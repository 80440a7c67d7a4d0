/*
 * Builds the weekly review of started projects and keeps the state of the update composer on its
 * cards. A reload turns the overview's shown projects into week cards, sorts them into two
 * sections and hands the view rows of up to two cards. The due list holds pointers into cards_, so
 * both are rebuilt together. Drafts, chosen health and ask state live apart in memory_, keyed by
 * project id, and so outlast reloads. WeeklyReview sends signals that carry a project id, and an
 * UpdateCardLogic passes on those that match its own id. Posts and asks go out through the
 * ProjectsState reached from the overview.
 */
#include "app/projects/WeeklyReview.h"

#include <qcoro/qcorotask.h>
#include <unicode/uchar.h>

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/projects/OverviewLogic.h"
#include "app/projects/ProjectRules.h"
#include "app/projects/ProjectsState.h"
#include "protocol/refs.h"

namespace vusk::app {
namespace {
QVariantMap cardMap(const QVariantHash& fields) {
  QVariantMap out;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) out.insert(it.key(), it.value());
  return out;
}
}  // namespace

// Must stand before the WeeklyReview constructor, whose KeyedList::of<ReviewRow>() needs this
// specialization to be declared already.
template <>
struct RowTraits<projects::ReviewRow> {
  using R = projects::ReviewRow;
  static QString key(const R& r, std::size_t) { return r.key; }
  static std::span<const RowRole<R>> roles() {
    // Static because the returned span owns nothing: the array has to outlive the call.
    static const RowRole<R> list[] = {
        {"heading", [](const R& r) { return QVariant(r.heading); }},
        {"title", [](const R& r) { return QVariant(r.title); }},
        {"subtitle", [](const R& r) { return QVariant(r.subtitle); }},
        {"first", [](const R& r) { return QVariant(r.first); }},
        // Built as hashes (far cheaper for hundreds of cards), handed to the view as the maps it
        // reads as objects, and only for the rows it shows.
        {"left", [](const R& r) { return QVariant(cardMap(r.left)); }},
        {"right", [](const R& r) { return QVariant(cardMap(r.right)); }},
    };
    return list;
  }
};
}  // namespace vusk::app

namespace vusk::projects {

namespace {

// A missing lead or an unknown user gives false, so two absent ids never count as a match.
bool leads(const ProjectInfo& p, const std::optional<std::string>& meId) {
  return p.leadId && meId && *p.leadId == *meId;
}

// Day texts repeat across the cards: each is written once a build.
class ShortDays {
 public:
  // Keeps a reference only, so the Days object must outlive this one.
  explicit ShortDays(const kit::Days& days) : days_(days) {}
  QString operator()(const std::string& text) {
    // One lookup serves both cases: a new text gets an empty slot that is filled in place, a known
    // one returns what was written before.
    auto [it, fresh] = seen_.try_emplace(text);
    if (fresh) it->second = kit::dueShort(days_, app::qs(text));
    return it->second;
  }

 private:
  const kit::Days& days_;
  std::unordered_map<std::string, QString> seen_;
};

// Declared ahead because addSection calls it; the definition is in the later unnamed namespace,
// which is the same one within this source file.
QVariantHash fieldsOf(const WeekCard& card, const std::optional<std::string>& meId,
                      const kit::Days& days, ShortDays& shortDay);

// Appends a heading row and then the cards in pairs, left before right; an empty section adds
// nothing, not even its heading. Five cards under "fine" give the keys h-fine, fine-0, fine-2 and
// fine-4, the last with an empty right side. Row keys follow the position, not the project, so a
// project that moves up takes over another row's key.
void addSection(std::vector<ReviewRow>& out, const char* key, const char* title,
                const char* subtitle, const std::vector<const WeekCard*>& cards,
                const std::optional<std::string>& meId, const kit::Days& days,
                ShortDays& shortDay) {
  if (cards.empty()) return;
  ReviewRow h;
  h.key = QStringLiteral("h-") + QLatin1String(key);
  h.heading = true;
  h.title = QString::fromUtf8(title);
  h.subtitle = QString::fromUtf8(subtitle);
  out.push_back(std::move(h));
  for (std::size_t i = 0; i < cards.size(); i += 2) {
    ReviewRow r;
    r.key = QLatin1String(key) + u'-' + QString::number(i);
    r.first = i == 0;
    r.left = fieldsOf(*cards[i], meId, days, shortDay);
    if (i + 1 < cards.size()) r.right = fieldsOf(*cards[i + 1], meId, days, shortDay);
    out.push_back(std::move(r));
  }
}

}  // namespace

// The week runs from start up to but not including end, which is the start of the next Monday;
// lastDay is the Sunday, kept for display. Week 0 is the current one and -1 moves the Monday back
// 7 days. Both edges come from days.start rather than from adding a fixed number of seconds.
WeekBounds weekBounds(const kit::Days& days, int week) {
  const QDate today = days.today();
  const QDate monday = today.addDays(-kit::Days::weekday(today)).addDays(qint64(week) * 7);
  return {days.start(monday), days.start(monday.addDays(7)), monday.addDays(6)};
}

namespace {
// The project's facts without its updates (newest first), which a card takes apart.
ProjectInfo withoutUpdates(const ProjectInfo& p) {
  // Written out field by field so the update history is never copied just to be dropped. A field
  // added to ProjectInfo has to be added here too, or cards will show its default value; the order
  // must follow the declaration.
  return ProjectInfo{.id = p.id,
                     .name = p.name,
                     .color = p.color,
                     .key = p.key,
                     .favorite = p.favorite,
                     .status = p.status,
                     .leadId = p.leadId,
                     .leadName = p.leadName,
                     .memberIds = p.memberIds,
                     .startDate = p.startDate,
                     .targetDate = p.targetDate,
                     .about = p.about,
                     .channelId = p.channelId,
                     .channelName = p.channelName,
                     .labelIds = p.labelIds,
                     .progress = p.progress,
                     .milestones = p.milestones,
                     .updates = {},
                     .health = p.health};
}
}  // namespace

// Gives one card per started project, in the given order. For a past week only the update, the
// health and the moment of judging go back in time; status, progress, milestones and dates are the
// project's present ones.
std::vector<WeekCard> weekCards(const ProjectRefs& projects, const kit::Days& days, int week) {
  const WeekBounds b = weekBounds(days, week);
  const QDateTime now = days.now();
  // Seconds since the epoch, the unit createdAt is compared in.
  const std::int64_t start = b.start.toSecsSinceEpoch();
  const std::int64_t end = b.end.toSecsSinceEpoch();
  const std::int64_t dueBefore = lastDue(now, days).toSecsSinceEpoch();
  std::vector<WeekCard> out;
  for (const ProjectInfo* p : projects) {
    if (p->status != ProjectStatusRecord::started) continue;
    WeekCard c;
    ProjectInfo& a = c.asOf;
    a = withoutUpdates(*p);
    // A card reads only the newest update the week had, and its comments only as a count: copying
    // each project's whole history was most of the review's cost.
    const auto newest = std::ranges::find_if(
        p->updates, [end](const ProjectUpdateRecord& u) { return u.createdAt < end; });
    // The search relies on updates being newest first: the first one before the week's end is the
    // newest. It may be older than the week itself, in which case the card still carries it but
    // updatedThisWeek stays false.
    if (newest != p->updates.end()) {
      ProjectUpdateRecord& u = a.updates.emplace_back();
      u.id = newest->id;
      u.authorId = newest->authorId;
      u.authorName = newest->authorName;
      u.body = newest->body;
      u.health = newest->health;
      u.createdAt = newest->createdAt;
      u.canDelete = newest->canDelete;
      u.pending = newest->pending;
      u.commentCount = newest->commentCount;
    }
    // Replaces the present health copied above with the one from the chosen update, or with none,
    // so a past week does not show a later verdict.
    a.health = a.updates.empty() ? std::nullopt : std::optional(a.updates.front().health);
    // Facts are judged from this moment: now for the running week, the closing moment for a past
    // one.
    c.at = week == 0 ? now.toSecsSinceEpoch() : end;
    c.updatedThisWeek = !a.updates.empty() && a.updates.front().createdAt >= start;
    // Only the current week can have due cards. A project without updates is due, and so is one
    // whose newest update is older than the last due moment; an update at exactly that second
    // counts as done.
    c.due = week == 0 && (a.updates.empty() || a.updates.front().createdAt < dueBefore);
    out.push_back(std::move(c));
  }
  return out;
}

// The sections point into the given vector, so it must outlive them and not be changed meanwhile.
// A card without health compares unequal to both levels and lands in fine.
ReviewSections reviewSections(const std::vector<WeekCard>& cards, const kit::Days& days) {
  ReviewSections s;
  for (const WeekCard& c : cards) {
    const auto h = ProjectFacts(c.asOf, days, c.at).health();
    if (h == HealthRecord::offTrack || h == HealthRecord::atRisk)
      s.attention.push_back(&c);
    else
      s.fine.push_back(&c);
  }
  // Stable, so the project order survives within each half: at risk A, off track B, at risk C, off
  // track D becomes B, D, A, C.
  std::ranges::stable_partition(
      s.attention, [](const WeekCard* c) { return c->asOf.health == HealthRecord::offTrack; });
  return s;
}

// The pointers lead into cards and hold only until that vector is rebuilt. Without a known user
// the result is empty.
std::vector<const WeekCard*> myDueCards(const std::vector<WeekCard>& cards,
                                        const std::optional<std::string>& meId) {
  std::vector<const WeekCard*> out;
  for (const WeekCard& c : cards)
    if (c.due && leads(c.asOf, meId)) out.push_back(&c);
  return out;
}

QString weekLabel(int week, const WeekBounds& bounds, const kit::Days& days) {
  if (week == 0) return QStringLiteral("This week");
  if (week == -1) return QStringLiteral("Last week");
  return QStringLiteral("Week of ") + days.format("MMMd", bounds.start);
}

// Uses lastDay because the exclusive end would name the following Monday.
QString weekDates(const WeekBounds& bounds, const kit::Days& days) {
  return days.format("MMMd", bounds.start) + QStringLiteral(" – ") +
         days.format("MMMd", bounds.lastDay, 0);
}

QString weekCounts(const std::vector<WeekCard>& cards) {
  const auto n = cards.size();
  const auto m = std::ranges::count_if(cards, [](const WeekCard& c) { return c.updatedThisWeek; });
  return QStringLiteral("%1 active project%2, %3 updated")
      .arg(n)
      .arg(n == 1 ? QString() : QStringLiteral("s"))
      .arg(m);
}

QString quietLine(std::optional<std::int64_t> daysQuiet) {
  if (!daysQuiet) return QStringLiteral("No updates yet.");
  return QStringLiteral("No update for %1 day%2.")
      .arg(*daysQuiet)
      .arg(*daysQuiet == 1 ? QString() : QStringLiteral("s"));
}

// Text made only of white space moves from up to to, so the second loop never runs and the result
// is empty. For "  hi" and a line break, from is 2 and to is 4, leaving "hi".
QString trimmedUpdate(const QString& text) {
  // Every White_Space character lies in the basic plane, so code units are enough.
  const auto white = [&](qsizetype i) { return u_isUWhiteSpace(UChar32(text.at(i).unicode())); };
  qsizetype from = 0, to = text.size();
  while (from < to && white(from)) ++from;
  while (to > from && white(to - 1)) --to;
  return text.mid(from, to - from);
}

// For a single card outside a full build, so its day texts are not shared with other cards.
QVariantHash cardFields(const WeekCard& card, const std::optional<std::string>& meId,
                        const kit::Days& days) {
  ShortDays shortDay(days);
  return fieldsOf(card, meId, days, shortDay);
}

namespace {
QVariantHash fieldsOf(const WeekCard& card, const std::optional<std::string>& meId,
                      const kit::Days& days, ShortDays& shortDay) {
  const ProjectInfo& p = card.asOf;
  const ProjectFacts facts(p, days, card.at);
  QVariantHash m;
  // Room for all 21 possible keys, so the hash need not grow while it is filled.
  m.reserve(24);
  m.insert(QStringLiteral("projectId"), app::qs(p.id));
  m.insert(QStringLiteral("name"), app::qs(p.name));
  m.insert(QStringLiteral("projectColor"), app::qs(p.color));
  const auto h = facts.health();
  // 0 stands for no health; the levels themselves are 1 to 3.
  m.insert(QStringLiteral("health"), h ? int(*h) : 0);
  m.insert(QStringLiteral("stale"), facts.stale());
  m.insert(QStringLiteral("isLead"), leads(p, meId));
  m.insert(QStringLiteral("leadName"), p.leadName ? app::qs(*p.leadName) : QString());
  m.insert(QStringLiteral("target"), p.targetDate ? shortDay(*p.targetDate) : QString());
  m.insert(QStringLiteral("late"), facts.late());
  const MilestoneRecord* next = facts.nextMilestone();
  m.insert(QStringLiteral("milestone"), next ? app::qs(next->name) : QString());
  m.insert(QStringLiteral("milestoneDate"),
           next && next->targetDate ? shortDay(*next->targetDate) : QString());
  const double f = p.progress.fraction;
  // The fraction is capped at 1 while the percent text is not: 1.2 gives 1.0 and "120". A value
  // that is not finite gives 0 and a dash.
  m.insert(QStringLiteral("fraction"), std::isfinite(f) ? std::min(f, 1.0) : 0.0);
  const double pct = std::round(f * 100);
  m.insert(QStringLiteral("percent"),
           std::isfinite(pct) ? QString::number(qint64(pct)) : QStringLiteral("–"));
  // The update's own fields exist only when shown is true; a reader must check it first, as body,
  // author, createdAt and comments are otherwise missing from the map.
  const bool shown = !p.updates.empty() && !facts.stale();
  m.insert(QStringLiteral("shown"), shown);
  if (shown) {
    const ProjectUpdateRecord& u = p.updates.front();
    m.insert(QStringLiteral("body"), app::qs(refs::plain_refs(u.body)));
    m.insert(QStringLiteral("author"), app::qs(u.authorName));
    m.insert(QStringLiteral("createdAt"), double(u.createdAt));
    m.insert(QStringLiteral("comments"), int(u.commentCount));
  }
  m.insert(QStringLiteral("quiet"), quietLine(facts.daysQuiet()));
  m.insert(QStringLiteral("due"), card.due);
  m.insert(QStringLiteral("dueHint"),
           QStringLiteral("Due ") + days.locale().dayName(5, QLocale::LongFormat));
  return m;
}
}  // namespace

std::vector<ReviewRow> reviewRows(const ReviewSections& sections,
                                  const std::optional<std::string>& meId, const kit::Days& days) {
  std::vector<ReviewRow> out;
  ShortDays shortDay(days);
  addSection(out, "attention", "Needs attention", "Off track or at risk, worst first",
             sections.attention, meId, days, shortDay);
  addSection(out, "fine", "Going fine", "On track, or no recent update", sections.fine, meId, days,
             shortDay);
  return out;
}

WeeklyReview::WeeklyReview(QObject* parent)
    : QObject(parent), rows_(app::KeyedList::of<ReviewRow>()) {
  // Gives the label and date texts valid bounds before the first reload.
  bounds_ = weekBounds(kit::Days::shared(), 0);
}

WeeklyReview::~WeeklyReview() = default;

OverviewLogic* WeeklyReview::overview() const { return overview_.data(); }

void WeeklyReview::setOverview(OverviewLogic* overview) {
  if (overview == overview_) return;
  // The former overview must stop triggering reloads here. With a null overview no new link is
  // made, and the reload below empties the review.
  disconnect(link_);
  overview_ = overview;
  if (overview) link_ = connect(overview, &OverviewLogic::changed, this, &WeeklyReview::reload);
  reload();
  Q_EMIT overviewChanged();
}

QAbstractItemModel* WeeklyReview::rows() const { return rows_.get(); }

void WeeklyReview::setWeek(int week) {
  // Future weeks fall back to the current one, so 3 becomes 0.
  week = std::min(week, 0);
  if (week == week_) return;
  week_ = week;
  reload();
}

std::optional<std::string> WeeklyReview::meId() const {
  ProjectsState* s = overview_ ? overview_->state() : nullptr;
  if (!s) return std::nullopt;
  const auto me = s->core().me();
  if (!me) return std::nullopt;
  return me->userId;
}

// The order matters: due_ and the sections point into cards_, so cards_ is replaced first and both
// are derived from it before changed() lets readers in.
void WeeklyReview::reload() {
  const auto& days = kit::Days::shared();
  bounds_ = weekBounds(days, week_);
  static const ProjectRefs none;
  cards_ = weekCards(overview_ ? overview_->shownProjects() : none, days, week_);
  const auto me = meId();
  due_ = myDueCards(cards_, me);
  rows_->assign(reviewRows(reviewSections(cards_, days), me, days));
  Q_EMIT changed();
}

QString WeeklyReview::weekLabelText() const {
  return weekLabel(week_, bounds_, kit::Days::shared());
}
QString WeeklyReview::weekDatesText() const { return weekDates(bounds_, kit::Days::shared()); }
QString WeeklyReview::countsText() const { return weekCounts(cards_); }

QVariantList WeeklyReview::dueCards() const {
  QVariantList out;
  for (const WeekCard* c : due_)
    out.push_back(QVariantMap{{"projectId", app::qs(c->asOf.id)},
                              {"name", app::qs(c->asOf.name)},
                              {"projectColor", app::qs(c->asOf.color)}});
  return out;
}

QString WeeklyReview::bannerTitle() const {
  return due_.size() == 1 ? QStringLiteral("Your update is due")
                          : QStringLiteral("Your updates are due");
}

QString WeeklyReview::bannerText() {
  return OverviewLogic::dueText() + QStringLiteral(". Post one for each project you lead.");
}

// The pointer is valid until the next reload replaces cards_.
const WeekCard* WeeklyReview::card(const QString& id) const {
  const std::string key = app::str(id);
  for (const WeekCard& c : cards_)
    if (c.asOf.id == key) return &c;
  return nullptr;
}

// Reads without creating an entry, unlike memoryOf, so merely showing a card leaves memory_ as it
// is.
const CardMemory& WeeklyReview::memory(const QString& id) const {
  static const CardMemory blank;
  const auto it = memory_.find(id);
  return it == memory_.end() ? blank : it->second;
}

CardMemory& WeeklyReview::memoryOf(const QString& id) { return memory_[id]; }

// At most one composer is open; an empty id closes it. Opening sets the health anew from the
// card's update, or to on track, while a draft text left from before is kept.
void WeeklyReview::setWriting(const QString& id) {
  if (id == writing_) return;
  const QString old = std::exchange(writing_, id);
  if (!id.isEmpty()) {
    const WeekCard* c = card(id);
    memoryOf(id).health = int(c && c->asOf.health ? *c->asOf.health : HealthRecord::onTrack);
  }
  // The composer is made on the change, so it is asked for focus after it.
  Q_EMIT writingChanged(old, id);
  if (!id.isEmpty()) {
    Q_EMIT cardChanged(id);
    Q_EMIT focusCard(id);
  }
}

void WeeklyReview::setText(const QString& id, const QString& text) {
  CardMemory& m = memoryOf(id);
  if (m.text == text) return;
  m.text = text;
  Q_EMIT cardChanged(id);
}

void WeeklyReview::setHealth(const QString& id, int health) {
  const int h = health >= 1 && health <= 3 ? health : int(HealthRecord::onTrack);
  CardMemory& m = memoryOf(id);
  if (m.health == h) return;
  m.health = h;
  Q_EMIT cardChanged(id);
}

// Body and health are copied before the draft is cleared, since the signals that follow already
// show the emptied card. Blank text returns early and leaves the composer open.
void WeeklyReview::post(const QString& id) {
  CardMemory& m = memoryOf(id);
  const QString body = trimmedUpdate(m.text);
  if (body.isEmpty()) return;
  const auto health = HealthRecord(m.health);
  m.text.clear();
  Q_EMIT cardChanged(id);
  setWriting({});
  if (ProjectsState* s = overview_ ? overview_->state() : nullptr)
    s->postProjectUpdate(app::str(id), app::str(body), health);
}

// Drops the draft, whereas escape only closes the composer and keeps the text for the next
// opening.
void WeeklyReview::cancel(const QString& id) {
  setWriting({});
  setText(id, {});
}

void WeeklyReview::escape() { setWriting({}); }

namespace {
// The card's ask ends on its review only while the review lives.
QCoro::Task<> askLead(QPointer<ProjectsState> state, QPointer<WeeklyReview> review,
                      ProjectInfo project, std::optional<std::int64_t> lastUpdate,
                      std::function<void(bool)> done) {
  const bool sent = state ? co_await state->askForUpdate(std::move(project), lastUpdate) : false;
  if (review) done(sent);
}
}  // namespace

void WeeklyReview::ask(const QString& id) {
  const WeekCard* c = card(id);
  ProjectsState* s = overview_ ? overview_->state() : nullptr;
  // The asking flag blocks a second request while one is on its way; once it ends, asking again is
  // possible.
  if (!c || !s || memory(id).asking) return;
  memoryOf(id).asking = true;
  Q_EMIT cardChanged(id);
  const ProjectInfo& p = c->asOf;
  const auto last = p.updates.empty() ? std::nullopt : std::optional(p.updates.front().createdAt);
  // The callback uses this directly, which holds because askLead calls it only while its QPointer
  // to the review is set. It looks the memory up afresh, and a failed ask resets asked to false.
  askLead(s, this, p, last, [this, id](bool sent) {
    CardMemory& m = memoryOf(id);
    m.asked = sent;
    m.asking = false;
    Q_EMIT cardChanged(id);
  });
}

UpdateCardLogic::UpdateCardLogic(QObject* parent) : QObject(parent) {}

void UpdateCardLogic::setReview(WeeklyReview* review) {
  if (review == review_) return;
  review_ = review;
  relink();
}

void UpdateCardLogic::setProjectId(const QString& id) {
  if (id == id_) return;
  id_ = id;
  relink();
}

// Old links go first, or a signal would arrive twice. The handlers compare with id_ at the time of
// the signal, and when writing moves from one card to another both cards update. All three signals
// are sent since every property depends on the review and the id.
void UpdateCardLogic::relink() {
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  if (review_) {
    links_.push_back(connect(review_, &WeeklyReview::cardChanged, this, [this](const QString& id) {
      if (id == id_) Q_EMIT changed();
    }));
    links_.push_back(connect(review_, &WeeklyReview::writingChanged, this,
                             [this](const QString& old, const QString& now) {
                               if (old == id_ || now == id_) Q_EMIT composingChanged();
                             }));
    links_.push_back(connect(review_, &WeeklyReview::focusCard, this, [this](const QString& id) {
      if (id == id_) Q_EMIT focusRequested();
    }));
  }
  Q_EMIT reviewChanged();
  Q_EMIT changed();
  Q_EMIT composingChanged();
}

QString UpdateCardLogic::text() const { return review_ ? review_->memory(id_).text : QString(); }
void UpdateCardLogic::setText(const QString& text) {
  if (review_) review_->setText(id_, text);
}
int UpdateCardLogic::health() const {
  return review_ ? review_->memory(id_).health : int(HealthRecord::onTrack);
}
void UpdateCardLogic::setHealth(int health) {
  if (review_) review_->setHealth(id_, health);
}
bool UpdateCardLogic::asked() const { return review_ && review_->memory(id_).asked; }
bool UpdateCardLogic::asking() const { return review_ && review_->memory(id_).asking; }
// Applies the same trimming as post(), so the two agree on what counts as blank.
bool UpdateCardLogic::canPost() const { return !trimmedUpdate(text()).isEmpty(); }
bool UpdateCardLogic::composing() const {
  // An empty writing() means no composer is open, so without the isEmpty check a card with no id
  // would appear to be composing.
  return review_ && !id_.isEmpty() && review_->writing() == id_;
}

}  // namespace vusk::projects
