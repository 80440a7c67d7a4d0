#include "app/people/PeopleLogic.h"

#include "app/kit/Away.h"
#include "app/kit/Days.h"
#include "app/model/Gadgets.h"
#include "app/model/MemberNames.h"
#include "app/model/QmlValue.h"
#include "app/model/RecordGadget.h"
#include "app/model/SessionCore.h"
#include "app/people/PeopleRules.h"
#include "app/people/PeopleState.h"
#include "core/people.h"
#include "core/sidebar.h"

namespace vusk::app {

template <>
struct RowTraits<people::PersonRowData> {
  using Row = people::PersonRowData;
  static KeyRef key(const Row& r, std::size_t) { return {"", r.member.userId}; }
  static std::span<const RowRole<Row>> roles() {
    static const RowRole<Row> list[] = {
        {"userId", [](const Row& r) -> QVariant { return qs(r.member.userId); }},
        {"name", [](const Row& r) -> QVariant { return app::memberName(r.member); }},
        {"displayName", [](const Row& r) -> QVariant { return r.displayName; }},
        {"photo", [](const Row& r) -> QVariant { return qs(r.member.avatarId); }},
        {"isGuest", [](const Row& r) -> QVariant { return r.member.isGuest; }},
        {"isMe", [](const Row& r) -> QVariant { return r.member.isMe; }},
        {"presence", [](const Row& r) -> QVariant { return r.presence; }},
        {"lineForm", [](const Row& r) -> QVariant { return r.lineForm; }},
        {"lineEmoji", [](const Row& r) -> QVariant { return r.lineEmoji; }},
        {"lineText", [](const Row& r) -> QVariant { return r.lineText; }},
        {"time", [](const Row& r) -> QVariant { return r.time; }},
        {"late", [](const Row& r) -> QVariant { return r.late; }},
        {"selected", [](const Row& r) -> QVariant { return r.selected; }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::people {
using app::qs;
using app::str;

PersonRowData rowOf(const MemberRecord& m, const Now& now,
                    const std::optional<std::string>& selected) {
  PersonRowData row;
  row.member = m;
  row.displayName = app::memberDisplayName(m);
  const kit::Presence p = now.presence(m);
  row.presence = static_cast<int>(p);
  const PersonLine line = personLine(m, p, now.days);
  row.lineForm = static_cast<int>(line.form);
  row.lineEmoji = line.emoji;
  row.lineText = line.text;
  if (const auto zone = now.zone(m)) {
    const Clock& c = now.clockIn(*zone);
    row.time = c.time + QStringLiteral(" · ") + c.city;
    row.late = c.late();
  }
  row.selected = selected && *selected == m.userId;
  return row;
}

void PeopleLogic::setApp(QObject* app) {
  if (app_ == app) return;
  if (app_) app_->disconnect(this);
  app_ = app;
  if (auto* m = core()) {
    if (auto* s = state()) {
      connect(s, &PeopleState::peopleChanged, this, &PeopleLogic::reload);
      connect(s, &PeopleState::filterChanged, this, &PeopleLogic::reload);
      connect(s, &PeopleState::selectedPersonChanged, this, &PeopleLogic::reload);
    }
    (void)m;
  }
  reload();
  Q_EMIT appChanged();
}

app::SessionCore* PeopleLogic::core() const { return qobject_cast<app::SessionCore*>(app_.data()); }

PeopleState* PeopleLogic::state() const {
  auto* m = core();
  return m ? m->state<PeopleState>() : nullptr;
}

PeopleListLogic::PeopleListLogic(QObject* parent)
    : PeopleLogic(parent), rows_(app::KeyedList::of<PersonRowData>()) {}

PeopleListLogic::~PeopleListLogic() = default;

void PeopleListLogic::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  Q_EMIT queryChanged();
  reload();
}

void PeopleListLogic::setZones(const QStringList& zones) {
  if (zones_ == zones) return;
  zones_ = zones;
  Q_EMIT zonesChanged();
  reload();
}

QAbstractItemModel* PeopleListLogic::rows() const { return rows_.get(); }

int PeopleListLogic::count() const { return static_cast<int>(listed_.size()); }

QString PeopleListLogic::emptyText() const {
  if (!listed_.empty()) return {};
  return query_.isEmpty() ? QStringLiteral("No one here.") : QStringLiteral("No one matches.");
}

void PeopleListLogic::toggleZone(const QString& id) {
  QStringList next = zones_;
  if (!next.removeOne(id)) next << id;
  setZones(next);
}

void PeopleListLogic::select(const QString& userId) {
  if (auto* s = state()) s->select(userId);
}

void PeopleListLogic::appear() {
  auto* m = core();
  auto* s = state();
  if (!m || !s) return;
  const auto& sel = s->selectedPerson();
  if (sel && m->member(*sel)) return;
  s->setSelectedPerson(listed_.empty() ? std::nullopt : std::optional(listed_.front()));
}

void PeopleListLogic::reload() {
  auto* m = core();
  auto* s = state();
  if (!m || !s) {
    rows_->assign(std::vector<PersonRowData>{});
    listed_.clear();
    Q_EMIT changed();
    return;
  }
  const Now now = s->now();
  std::vector<std::string> zones;
  zones.reserve(static_cast<std::size_t>(zones_.size()));
  for (const QString& z : zones_) zones.push_back(str(z));
  const auto shown = people(m->members(), s->filter(), query_, zones, now);

  listed_.clear();
  listed_.reserve(shown.size());
  for (const MemberRecord* p : shown) listed_.push_back(p->userId);
  const auto& selected = s->selectedPerson();
  rows_->assignFrom<PersonRowData>(
      shown,
      [](const MemberRecord* p, std::size_t) {
        return app::KeyRef{"", p->userId};
      },
      [](const PersonRowData&, const MemberRecord*) { return false; },
      [&](const MemberRecord* p) { return rowOf(*p, now, selected); });

  zoneLabel_ = people::zoneLabel(zones, now);
  zoneOptions_.clear();
  for (const QTimeZone& z : zoneChoices(m->members(), now)) {
    const Clock& c = now.clockIn(z);
    zoneOptions_ << QVariantMap{{"id", QString::fromUtf8(z.id())},
                                {"title", c.city + QStringLiteral(" · ") + c.time}};
  }
  paneUserId_ = selected && m->member(*selected) ? qs(*selected) : QString();
  Q_EMIT changed();
}

ProfileLogic::ProfileLogic(QObject* parent) : PeopleLogic(parent) {}

void ProfileLogic::setUserId(const QString& id) {
  if (userId_ == id) return;
  userId_ = id;
  Q_EMIT userIdChanged();
  reload();
}

void ProfileLogic::reload() {
  auto* m = core();
  auto* s = state();
  m_ = m && s ? m->member(str(userId_)) : std::nullopt;
  zoneLine_.clear();
  localDetail_.clear();
  late_ = false;
  buttons_.clear();
  if (m_) {
    const Now now = s->now();
    presence_ = static_cast<int>(now.presence(*m_));
    if (const auto zone = now.zone(*m_)) {
      const Clock c = clock(*zone, now.days, now.at);
      zoneLine_ = c.time + QStringLiteral(" in ") + c.city;
      localDetail_ = c.time + QStringLiteral(" · ") + c.city + QStringLiteral(" (") +
                     c.abbreviation + QStringLiteral(")");
      late_ = c.late();
    }
    for (const CardButton& b : cardButtons(*m_, m->sidebar()))
      buttons_ << QVariantMap{{"id", b.id},
                              {"title", b.title},
                              {"symbol", b.symbol},
                              {"tooltip", b.tooltip},
                              {"primary", b.primary}};
  }
  Q_EMIT changed();
}

QVariant ProfileLogic::member() const { return m_ ? app::toQml(*m_) : QVariant(); }

QString ProfileLogic::displayName() const { return m_ ? app::memberDisplayName(*m_) : QString(); }

QString ProfileLogic::modalTitle() const {
  return m_ ? app::memberDisplayName(*m_) : QStringLiteral("Profile");
}

QString ProfileLogic::goesBy() const {
  // Without a short name of their own the line would end at "by": it is left out.
  if (!m_ || qs(m_->name).trimmed().isEmpty()) return {};
  return QStringLiteral("Goes by ") + qs(m_->name);
}

QString ProfileLogic::presenceTitle() const {
  return m_ ? kit::presenceTitle(static_cast<kit::Presence>(presence_)) : QString();
}

QColor ProfileLogic::dotColor() const {
  return people::dotColor(static_cast<kit::Presence>(presence_));
}

QString ProfileLogic::notice() const {
  if (!m_) return {};
  if (m_->outOfOffice) return QStringLiteral("ooo");
  if (m_->statusEmoji || m_->statusText) return QStringLiteral("status");
  return {};
}

QVariant ProfileLogic::ooo() const {
  return m_ && m_->outOfOffice ? app::toQml(*m_->outOfOffice) : QVariant();
}

QString ProfileLogic::bannerTitle() const {
  if (!m_ || !m_->outOfOffice) return {};
  const auto& days = state()->days();
  const OutOfOfficeRecord& o = *m_->outOfOffice;
  if (o.active) return QStringLiteral("Out of office until ") + kit::oooUntil(days, o);
  return QStringLiteral("Out of office ") + kit::dueShort(days, qs(o.startsOn)) +
         QStringLiteral(" to ") + kit::oooUntil(days, o);
}

QString ProfileLogic::statusEmoji() const { return m_ ? qs(m_->statusEmoji) : QString(); }

QString ProfileLogic::statusText() const { return m_ ? qs(m_->statusText) : QString(); }

QString ProfileLogic::statusUntil() const {
  return m_ && state() ? cardUntil(m_->statusClearAt, state()->days()) : QString();
}

}  // namespace vusk::people
