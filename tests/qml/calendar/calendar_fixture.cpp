// The Qt Quick Test fixture of the calendar views: a local server holds the demo workspace with its
// calendar, and a session core signed in as Ada opens the calendar space before the engine makes
// the singletons. `driver` does only what the views cannot: it pins the clock, fakes running
// calls and reads what reached the server.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>
#include <string>

#include "app/calendar/CalendarState.h"
#include "app/calls/CallsState.h"
#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "core/sidebar.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/settled.h"
#include "tests/qml/signed_in_env.h"

namespace {

namespace local = vusk::local;

using vusk::test::settled;

}  // namespace

class CalendarDriver : public QObject {
  Q_OBJECT
  // The pending request as the window's presenter is given it ({case, id, contextId}; the case
  // "event" or "other"); undefined for none.
  Q_PROPERTY(QVariant requestItem READ requestItem NOTIFY requestChanged)

 public:
  CalendarDriver(vusk::app::SessionCore* model, vusk::shell::AppStates* states,
                 local::Server* server, local::Seed seed)
      : model_(model), states_(states), server_(server), seed_(std::move(seed)) {
    connect(model_, &vusk::app::SessionCore::requestChanged, this, &CalendarDriver::requestChanged);
  }

  [[nodiscard]] QVariant requestItem() const {
    if (!model_->request()) return {};
    const auto* c = std::get_if<vusk::app::EventContext>(&model_->request()->value);
    return QVariantMap{
        {QStringLiteral("case"), c ? QStringLiteral("event") : QStringLiteral("other")},
        {QStringLiteral("id"), QString::fromStdString(model_->request()->id())},
        {QStringLiteral("contextId"), c ? c->id.toString(QUuid::WithoutBraces) : QString()}};
  }
  // A new task's sheet asked for, standing for any other sheet.
  Q_INVOKABLE void openTaskSheet() {
    model_->setRequest(vusk::app::AppRequest{vusk::app::NewIssueContext{"p", std::nullopt}});
  }
  Q_INVOKABLE QString requestId() const {
    return model_->request() ? QString::fromStdString(model_->request()->id()) : QString();
  }
  // A sheet asked for as a pick or a person's page asks for it.
  Q_INVOKABLE void openSheet(qint64 start, qint64 end, bool allDay, const QStringList& guests) {
    vusk::app::EventContext c;
    c.id = QUuid::createUuid();
    c.start = start;
    c.end = end;
    c.allDay = allDay;
    for (const auto& g : guests) c.guests.push_back(g.toStdString());
    model_->setRequest(vusk::app::AppRequest{std::move(c)});
  }
  Q_INVOKABLE bool editTitled(const QString& title) {
    for (const auto& i : states_->calendar.calendarItems())
      if (i.title == title.toStdString()) {
        states_->calendar.editEvent(i);
        return true;
      }
    return false;
  }
  Q_INVOKABLE QString grace() const { return QString::fromStdString(seed_.grace.str()); }
  Q_INVOKABLE QString general() const { return QString::fromStdString(seed_.general.str()); }
  Q_INVOKABLE QDate calendarDay() const { return states_->calendar.calendarDay(); }
  Q_INVOKABLE void setCalendarDay(QDate day) { states_->calendar.setCalendarDay(day); }
  Q_INVOKABLE void holdNext() { server_->hang_next("POST", "/v1/mutations"); }
  Q_INVOKABLE void releaseHeld() { server_->release_hung(); }
  Q_INVOKABLE QString errorMessage() const {
    return QString::fromStdString(model_->errorMessage().value_or(""));
  }

 Q_SIGNALS:
  void requestChanged();

 public:
  // The calendar space in month mode on today, nothing open, no teammate, every calendar shown;
  // true once the items of the server are shown.
  Q_INVOKABLE bool enter() {
    auto& c = states_->calendar;
    model_->setSelection(vusk::app::Destination::calendar());
    c.setOpenEventId(std::nullopt);
    c.setShownTeammates({});
    c.setHiddenCalendars({});
    c.setCalendarMode(vusk::app::CalendarMode::month);
    c.goToday();
    model_->setRequest(std::nullopt);
    model_->setErrorMessage(std::nullopt);
    states_->calls.setLiveCalls({});
    return QTest::qWaitFor([&] { return planning().isValid(); }, 10000) && settled(*model_);
  }
  // The shown item of that title, undefined for none.
  Q_INVOKABLE QVariant titled(const QString& title) const {
    for (const auto& i : states_->calendar.calendarItems())
      if (i.title == title.toStdString()) return vusk::app::toQml(i);
    return {};
  }
  Q_INVOKABLE QVariant planning() const { return titled(QStringLiteral("Planning")); }
  // A running call of the occurrence with `people` in it.
  Q_INVOKABLE void runCall(const QString& eventId, qint64 startsAt, int people) {
    vusk::CallInfo call;
    call.id = "call-" + eventId.toStdString();
    call.eventId = eventId.toStdString();
    call.eventStartsAt = startsAt;
    call.kind = "meeting";
    call.live = true;
    for (int k = 0; k < people; ++k)
      call.people.push_back({"u" + std::to_string(k), k == 0 ? "Grace Hopper" : "Alan Turing"});
    states_->calls.setLiveCalls({call});
  }
  Q_INVOKABLE QString alan() const { return QString::fromStdString(seed_.alan.str()); }
  Q_INVOKABLE QString prejoinAsked() const {
    return QString::fromStdString(states_->calls.prejoinAsked().value_or(""));
  }
  // The start and whether it is all-day of the event sheet asked for; empty for none.
  Q_INVOKABLE QVariantMap request() const {
    QVariantMap out;
    if (!model_->request()) return out;
    const auto* c = std::get_if<vusk::app::EventContext>(&model_->request()->value);
    if (!c) return out;
    out[QStringLiteral("start")] = qint64(c->start);
    out[QStringLiteral("end")] = qint64(c->end);
    out[QStringLiteral("editing")] = bool(c->editing);
    out[QStringLiteral("allDay")] = c->allDay;
    return out;
  }
  Q_INVOKABLE void clearRequest() { model_->setRequest(std::nullopt); }
  // The wall time `minutes` after the day's midnight, in seconds.
  Q_INVOKABLE qint64 wallTime(QDate day, int minutes) const {
    return states_->calendar.days().at(day, minutes).toSecsSinceEpoch();
  }
  Q_INVOKABLE qint64 dayStart(QDate day) const {
    return states_->calendar.days().start(day).toSecsSinceEpoch();
  }
  // Ada as a guest of the workspace, or back as a member.
  Q_INVOKABLE void setGuest(bool guest) {
    auto sidebar = model_->sidebar().value_or(vusk::Sidebar{});
    sidebar.isGuest = guest;
    model_->setSidebar(sidebar);
  }
  // 09:00 on the day's wall clock.
  Q_INVOKABLE qint64 nineOn(QDate day) const {
    return states_->calendar.days().at(day, 540).toSecsSinceEpoch();
  }
  Q_INVOKABLE QStringList takeMutations() {
    QStringList out;
    for (const auto& r : server_->requests("POST", "/v1/mutations"))
      out.push_back(QString::fromStdString(r.body));
    server_->clear_requests();
    return out;
  }
  // Waits for a mutation whose body holds every part; the bodies taken are gone.
  Q_INVOKABLE bool sent(const QStringList& parts) {
    return QTest::qWaitFor(
        [&] {
          for (const auto& body : takeMutations())
            if (std::ranges::all_of(parts, [&](const QString& p) { return body.contains(p); }))
              return true;
          return false;
        },
        5000);
  }
  Q_INVOKABLE void refuseNext() {
    server_->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
  }
  Q_INVOKABLE bool settle() const { return settled(*model_); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_CALENDAR_SHOTS"); }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  vusk::app::SessionCore* model_;
  vusk::shell::AppStates* states_;
  local::Server* server_;
  local::Seed seed_;
};

struct CalendarFixture : vusk::test::ServerFixture {
  CalendarFixture() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    server = std::make_unique<local::Server>();
    const local::Seed seed = local::seed_demo(*server);
    server->with_store([&](local::Store& st) { st.person(seed.ada)->time_zone = "UTC"; });

    start(vusk::test::signedInEnv(*server, dir, seed.workspace, "ada@vusk.test"));
    driver_ = std::make_unique<CalendarDriver>(model.get(), states.get(), server.get(), seed);
    if (!driver_->enter())
      qFatal("Ada's calendar did not reach the session core: %s",
             model->errorMessage().value_or("no error").c_str());
    driver = driver_.get();
  }

 private:
  std::unique_ptr<CalendarDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  return std::make_unique<CalendarFixture>();
}

#include "calendar_fixture.moc"
