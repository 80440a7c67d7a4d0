// The calendar's state against the local server: what a reload reads and when it tells, the
// teammates' overlay, what the writes send, a refused one included, and a block's drag; the
// event sheet's saves, refusals and delete, and its guest checks over the core's reads.

#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QtTest>

#include "app/calendar/CalendarState.h"
#include "app/calendar/EventCardLogic.h"
#include "app/calendar/EventDraft.h"
#include "app/calendar/WeekGridLogic.h"
#include "app/calls/CallsState.h"
#include "app/inbox/InboxState.h"
#include "app/plugins.h"
#include "core/inbox.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::calendar::CalendarState;

namespace {

const CalendarItem* titled(const std::vector<CalendarItem>& items, std::string_view title) {
  for (const auto& i : items)
    if (i.title == title) return &i;
  return nullptr;
}

}  // namespace

class CalendarLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  std::unique_ptr<SessionCore> m;
  std::unique_ptr<CalendarState> c;
  std::unique_ptr<calls::CallsState> calls;

  [[nodiscard]] std::string ws() const { return live->seed.workspace.str(); }
  [[nodiscard]] std::vector<std::string> mutations() const {
    std::vector<std::string> out;
    for (const auto& r : live->server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  [[nodiscard]] std::string body(std::string_view inner) const {
    return fmt::format(R"({{"workspace_id":"{}","mutations":[{}]}})", ws(), inner);
  }
  // The items the core gives for the shown range and teammates.
  [[nodiscard]] std::vector<CalendarItem> read() const {
    const auto [start, end] = c->calendarRange();
    const std::vector<std::string> people(c->shownTeammates().begin(), c->shownTeammates().end());
    return m->client()
        ->calendarItems(ws(), c->days().start(start).toSecsSinceEpoch(),
                        c->days().start(end).toSecsSinceEpoch(), people)
        .value();
  }
  const CalendarItem& planning() {
    const CalendarItem* p = titled(c->calendarItems(), "Planning");
    if (!p) throw std::runtime_error("no Planning in the shown month");
    return *p;
  }

 private slots:
  void init() {
    live = std::make_unique<test::LiveServer>();
    m = live->start();
    c = std::make_unique<CalendarState>(*m);
    calls = std::make_unique<calls::CallsState>(*m);
    // The month from today holds every seeded event but the offsite near a month's end.
    c->setCalendarMode(CalendarMode::week);
    m->setSelection(Destination::calendar());
    c->setCalendarDay(c->days().today().addDays(2));
    live->server->clear_requests();
  }
  void cleanup() {
    calls.reset();
    c.reset();
    m.reset();
    live.reset();
  }

  void aReloadReadsTheShownRangeOnly() {
    QCOMPARE(c->calendarItems(), read());
    QVERIFY(titled(c->calendarItems(), "Planning"));
    QVERIFY(!c->projectChoices().empty());
    QSignalSpy items(c.get(), &CalendarState::itemsChanged);
    QSignalSpy projects(c.get(), &CalendarState::projectChoicesChanged);
    QSignalSpy visible(c->visibleList(), &QAbstractItemModel::dataChanged);
    m->reload();
    m->reload();
    QCOMPARE(items.count(), 0);
    QCOMPARE(projects.count(), 0);
    QCOMPARE(visible.count(), 0);

    // Away from the calendar a reload leaves the items as they were.
    const auto before = c->calendarItems();
    m->setSelection(Destination::inbox());
    c->setCalendarDay(c->calendarDay().addDays(-30));
    QCOMPARE(c->calendarItems(), before);
    m->setSelection(Destination::calendar());
    QCOMPARE(c->calendarItems(), read());
  }

  void teammatesAreLaidOver() {
    c->setCalendarDay(c->days().today().addDays(1));
    c->setCalendarMode(CalendarMode::day);
    const auto busy = [&] {
      return std::ranges::count_if(c->calendarItems(),
                                   [](const CalendarItem& i) { return i.kind == "busy"; });
    };
    QCOMPARE(busy(), 0);
    c->toggleTeammate(live->seed.alan.str());
    QCOMPARE(busy(), 1);  // his chess match
    QVERIFY(titled(c->calendarItems(), "Busy"));
    // Hiding works on what is loaded.
    c->toggleCalendar("person:" + live->seed.alan.str());
    QCOMPARE(std::ranges::count_if(c->visibleCalendarItems(),
                                   [](const CalendarItem& i) { return i.kind == "busy"; }),
             0);
    c->toggleTeammate(live->seed.alan.str());
    QCOMPARE(busy(), 0);
  }

  void writesSendTheirMutations() {
    const CalendarItem p = planning();
    c->respondToEvent(p.eventId, "maybe");
    // Then the event's inbox item.
    QTRY_COMPARE(mutations().size(), std::size_t{2});
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"respond_to_event","id":"{}","response":"maybe"}})",
                              p.eventId)));
    QTRY_COMPARE(planning().myResponse, std::optional<std::string>("maybe"));

    // A move shifts the event by the dragged occurrence's distance.
    live->server->clear_requests();
    c->moveEvent(planning(), QDateTime::fromSecsSinceEpoch(p.startsAt + 2700, Qt::UTC));
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"update_event","id":"{}","patch":{{"starts_at":"{}",)"
                              R"("ends_at":"{}"}}}})",
                              p.eventId, DateTime{p.startsAt + 2700, 0}.str(),
                              DateTime{p.endsAt + 2700, 0}.str())));

    live->server->clear_requests();
    c->setOpenEventId(p.id);
    c->deleteEvent(p.eventId);
    QVERIFY(!c->openEventId());
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"delete_event","id":"{}"}})", p.eventId)));
    QTRY_VERIFY(!titled(c->calendarItems(), "Planning"));
    QVERIFY(!m->errorMessage());
  }

  // A drag of a quarter hour down and a day across sends one move of the event; a refused one
  // puts the block back where it was, with the banner.
  void aBlockDragMovesItsEvent() {
    calendar::WeekGridLogic cells(c.get(), nullptr);
    cells.setAreaWidth(7 * 150);
    const CalendarItem p = planning();
    const auto blockTop = [&](const CalendarItem& item) -> std::optional<double> {
      for (int place = 0; place < cells.columns()->count(); ++place) {
        KeyedList* blocks = cells.blocksAt(std::size_t(place));
        for (int row = 0; row < blocks->count(); ++row)
          if (blocks->record<calendar::BlockRow>(row).item.id == item.id)
            return blocks->record<calendar::BlockRow>(row).frame.y() + 1000 * place;
      }
      return std::nullopt;
    };
    const auto before = blockTop(p);
    QVERIFY(before);
    // A day on, or back on a Sunday, so that it stays in the shown week.
    const bool sunday =
        kit::Days::weekday(c->days().day(QDateTime::fromSecsSinceEpoch(p.startsAt, Qt::UTC))) == 6;
    const double dx = sunday ? -80 : 80;
    cells.drop(qs(p.id), dx, 8);
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    const std::int64_t shift = (sunday ? -86400 : 86400) + 900;
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"update_event","id":"{}","patch":{{"starts_at":"{}",)"
                              R"("ends_at":"{}"}}}})",
                              p.eventId, DateTime{p.startsAt + shift, 0}.str(),
                              DateTime{p.endsAt + shift, 0}.str())));
    const auto startOf = [&] {
      const CalendarItem* shown = titled(c->calendarItems(), "Planning");
      return shown ? shown->startsAt : 0;
    };
    QTRY_COMPARE(startOf(), p.startsAt + shift);
    QVERIFY(!m->errorMessage());

    // Refused: back in its column at its time.
    live->server->clear_requests();
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    const CalendarItem moved = planning();
    cells.drop(qs(moved.id), -dx, -8);
    QTRY_VERIFY(m->errorMessage());
    QTRY_COMPARE(startOf(), moved.startsAt);
    QCOMPARE(blockTop(planning()), blockTop(moved));
    QCOMPARE(mutations().size(), std::size_t{1});
    // No steps, no write.
    live->server->clear_requests();
    cells.drop(qs(moved.id), 74, 7);
    QTest::qWait(100);
    QCOMPARE(mutations().size(), std::size_t{0});
  }

  void aRefusedAnswerComesBack() {
    calendar::EventCardLogic card(m.get(), nullptr);
    card.open(planning());
    QCOMPARE(card.answer(), QString());
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    card.respond(QStringLiteral("no"));
    QTRY_VERIFY(m->errorMessage());
    // The core put the old copy back; the card reads it again.
    QTRY_COMPARE(card.answer(), QString());
    QCOMPARE(planning().myResponse, std::nullopt);
  }

  void savingCreatesOrReplaces() {
    EventInput in;
    in.title = "Trial run";
    in.calendar = "mine";
    const QDate day = c->calendarDay();
    in.startsAt = c->days().at(day, 600).toSecsSinceEpoch();
    in.endsAt = in.startsAt + 1800;
    in.repeat = "none";
    // The editor puts the person on the guest list of her own events; so must this.
    in.guestIds = {live->seed.ada.str()};
    QVERIFY2(QCoro::waitFor(c->saveEvent(in, std::nullopt)),
             m->errorMessage().value_or("").c_str());
    QTRY_VERIFY(titled(c->calendarItems(), "Trial run"));
    const std::string id = titled(c->calendarItems(), "Trial run")->eventId;
    in.title = "Trial run 2";
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    QVERIFY(!QCoro::waitFor(c->saveEvent(in, id)));
    QVERIFY(m->errorMessage());
    QVERIFY(QCoro::waitFor(c->saveEvent(in, id)));
    QTRY_VERIFY(titled(c->calendarItems(), "Trial run 2"));
  }

  // The sheet's form over an event context of the state.
  [[nodiscard]] EventContext sheetFor(const CalendarItem* item, std::int64_t start,
                                      std::int64_t end) const {
    EventContext ctx;
    ctx.id = QUuid::createUuid();
    if (item) ctx.editing = std::make_shared<const CalendarItem>(*item);
    ctx.start = start;
    ctx.end = end;
    return ctx;
  }

  void theSheetCreatesAndEdits() {
    const QDate day = c->calendarDay();
    const std::int64_t start = c->days().at(day, 600).toSecsSinceEpoch();
    calendar::EventDraft d;
    d.setApp(m.get());
    d.load(sheetFor(nullptr, start, start + 1800));
    d.setTitle(" Trial run ");
    d.toggleGuest(qs(live->seed.grace.str()));
    d.toggleGuest(qs(live->seed.alan.str()));
    d.pickRepeat("weekly");
    d.pickChannel(qs(live->seed.general.str()));
    d.pickProject(qs(live->seed.project.str()));
    d.setNotes("Agenda");
    QSignalSpy dismissed(&d, &calendar::EventDraft::dismiss);
    d.save();
    QVERIFY(!d.ready());  // while it saves
    QTRY_VERIFY(!d.saving());
    QVERIFY2(!m->errorMessage(), m->errorMessage().value_or("").c_str());
    QVERIFY(d.saved() && !d.lineShown());
    QCOMPARE(dismissed.count(), 0);  // the request is no longer this sheet's
    QCOMPARE(mutations().size(), std::size_t{1});
    const auto items = read();
    const CalendarItem* made = titled(items, "Trial run");
    QVERIFY2(made, mutations()[0].c_str());  // on her calendar: she is its first guest
    QCOMPARE(made->myResponse, std::optional<std::string>("yes"));  // and going: she made it
    QCOMPARE(mutations()[0],
             body(fmt::format(
                 R"({{"type":"create_event","id":"{}","draft":{{"title":"Trial run",)"
                 R"("calendar":"mine","starts_at":"{}","ends_at":"{}","all_day":false,)"
                 R"("busy":true,"guest_ids":["{}","{}","{}"],"channel_id":"{}",)"
                 R"("project_id":"{}","notes":"Agenda","repeat":"weekly","repeat_until":null,)"
                 R"("out_of_office":false}}}})",
                 made->eventId, DateTime{start, 0}.str(), DateTime{start + 1800, 0}.str(),
                 live->seed.ada.str(), live->seed.grace.str(), live->seed.alan.str(),
                 live->seed.general.str(), live->seed.project.str())));
    QCOMPARE(c->calendarDay(), day);

    // Grace's event: Ada edits it, a last day picked and dropped again with the rule. It is seeded
    // two hours from now, which near a week's end lies outside the week shown so far.
    c->setCalendarDay(c->days().day(c->days().now().addSecs(2 * 3600)));
    const auto before = read();
    const CalendarItem* review = titled(before, "Design review");
    QVERIFY(review && review->canEdit);
    calendar::EventDraft e;
    e.setApp(m.get());
    e.load(sheetFor(review, review->seriesStartsAt, review->seriesEndsAt));
    QVERIFY(e.guests().empty());
    e.pickRepeat("daily");
    e.pickUntil("2026-12-31");
    e.pickRepeat("none");
    e.toggleGuest(qs(live->seed.alan.str()));
    live->server->clear_requests();
    e.save();
    QTRY_VERIFY(!e.saving());
    QVERIFY2(e.saved(), m->errorMessage().value_or("").c_str());
    QCOMPARE(mutations().size(), std::size_t{1});
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"update_event","id":"{}","patch":{{)"
                              R"("title":"Design review","calendar":"workspace",)"
                              R"("starts_at":"{}","ends_at":"{}","all_day":false,"busy":true,)"
                              R"("guest_ids":["{}","{}","{}"],"channel_id":null,)"
                              R"("project_id":null,"notes":"","repeat":"none",)"
                              R"("repeat_until":null,"out_of_office":false}}}})",
                              review->eventId, DateTime{review->seriesStartsAt, 0}.str(),
                              DateTime{review->seriesEndsAt, 0}.str(), live->seed.grace.str(),
                              live->seed.ada.str(), live->seed.alan.str())));
    // Still invited, and Grace's answer kept.
    const auto now = read();
    const CalendarItem* after = titled(now, "Design review");
    QVERIFY(after);
    QCOMPARE(after->guests.size(), std::size_t{3});
    QCOMPARE(after->guests[0].response, std::optional<std::string>("yes"));
    QVERIFY(after->guests[1].me);
  }

  void aRefusedSaveKeepsTheSheet() {
    const std::int64_t start = c->days().at(c->calendarDay(), 660).toSecsSinceEpoch();
    calendar::EventDraft d;
    d.setApp(m.get());
    const EventContext ctx = sheetFor(nullptr, start, start + 3600);
    m->setRequest(AppRequest{ctx});
    d.load(ctx);
    d.setTitle("Refused");
    QSignalSpy dismissed(&d, &calendar::EventDraft::dismiss);
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    d.save();
    QTRY_VERIFY(!d.saving());
    QVERIFY(m->errorMessage());
    QCOMPARE(dismissed.count(), 0);
    QVERIFY(!d.saved() && d.ready());
    QCOMPARE(d.title(), QStringLiteral("Refused"));
    QCOMPARE(d.start(), start);
    // Again, accepted: this sheet's request is still up, so it closes.
    m->setErrorMessage(std::nullopt);
    d.save();
    QTRY_COMPARE(dismissed.count(), 1);
    QVERIFY(!m->errorMessage());
  }

  void deleteFromTheSheet() {
    const CalendarItem p = planning();
    calendar::EventDraft d;
    d.setApp(m.get());
    d.load(sheetFor(&p, p.seriesStartsAt, p.seriesEndsAt));
    QVERIFY(d.canDelete());
    QSignalSpy dismissed(&d, &calendar::EventDraft::dismiss);
    d.remove();
    QCOMPARE(dismissed.count(), 1);
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QCOMPARE(mutations()[0],
             body(fmt::format(R"({{"type":"delete_event","id":"{}"}})", p.eventId)));
  }

  // Alan's chess match tomorrow and Grace away next week, as the core reads them. The match is
  // Alan's one busy hour (his codebreaking takes an hour and a half and may fall in the same week).
  // A link and an inbox row open an event the same way: the calendar first goes to the day it
  // starts on, so its card can show; from the link the day comes from the cache.
  void anEventOpensOnItsDay() {
    c->setCalendarMode(CalendarMode::month);
    c->setCalendarDay(c->days().today().addDays(8));
    const CalendarItem* offsite = titled(c->calendarItems(), "Offsite");
    QVERIFY(offsite);
    const std::string id = offsite->id;
    const QDate day =
        c->days().day(QDateTime::fromSecsSinceEpoch(offsite->startsAt, c->days().zone()));
    InboxItem row;
    row.id = id;
    row.kind = InboxKind::event;
    row.startsAt = offsite->startsAt;
    inbox::InboxState inbox(*m);
    for (const bool fromInbox : {false, true}) {
      c->setCalendarMode(CalendarMode::week);
      c->setCalendarDay(c->days().today().addDays(-30));
      m->setSelection(Destination::inbox());
      if (fromInbox)
        inbox.openInboxTarget(row);
      else
        m->handle("vusk://event/" + id);
      QCOMPARE(m->selection(), std::optional(Destination::calendar()));
      QCOMPARE(c->calendarDay(), day);
      QCOMPARE(c->openEventId(), std::optional(id));
      QVERIFY(titled(c->calendarItems(), "Offsite"));
    }
    // An event this device does not have leaves the day as it is.
    const QDate before = c->calendarDay().addDays(-3);
    c->setCalendarDay(before);
    m->handle("vusk://event/00000000-0000-4000-8000-000000000000");
    QCOMPARE(c->calendarDay(), before);
  }

  void guestChecksReadTheCore() {
    const CalendarItem* chess = nullptr;
    for (int k = 1; k < 8 && !chess; ++k) {
      c->setCalendarDay(c->days().today().addDays(k));
      c->setShownTeammates({live->seed.alan.str()});
      for (const auto& i : c->calendarItems())
        if (i.kind == "busy" && i.ownerId == live->seed.alan.str() && i.endsAt - i.startsAt == 3600)
          chess = &i;
    }
    QVERIFY(chess);
    const CalendarItem block = *chess;
    calendar::EventDraft d;
    d.setApp(m.get());
    d.load(sheetFor(nullptr, block.startsAt, block.endsAt));
    const std::uint64_t before = c->guestReads();
    d.toggleGuest(qs(live->seed.alan.str()));
    QCOMPARE(d.lineText(), QStringLiteral("Alan Turing is busy then"));
    QVERIFY(d.lineBusy());
    d.toggleGuest(qs(live->seed.grace.str()));
    QVERIFY(d.lineText().startsWith(QStringLiteral("Everyone is free except Alan")));
    QCOMPARE(c->guestReads(), before + 2);
    for (int k = 0; k < 20; ++k) d.setTitle(QStringLiteral("Chess").left(k % 5));
    QCOMPARE(c->guestReads(), before + 2);  // typing reads nothing
    // Ending as the block starts: half open, no conflict.
    const QDate blockDay = c->days().day(QDateTime::fromSecsSinceEpoch(block.startsAt));
    const int startMinute =
        int((block.startsAt - c->days().start(blockDay).toSecsSinceEpoch()) / 60);
    QVERIFY(startMinute >= 30);
    d.apply({kit::DueDate::text(blockDay), startMinute - 30, startMinute});
    QCOMPARE(d.lineText(), QStringLiteral("Everyone is free"));

    // A read that fails tells nothing, rather than that everyone is free.
    QVERIFY(m->client()->signOut());
    d.toggleGuest(qs(live->seed.grace.str()));
    QVERIFY(!d.lineShown());
    QVERIFY(std::ranges::none_of(d.chips(), [](const auto& chip) { return chip.out; }));
  }
};

VUSK_QT_TEST(CalendarLiveTest)
#include "live_test.moc"
