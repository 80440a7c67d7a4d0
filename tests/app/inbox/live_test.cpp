// The inbox's state against the local server: what a reload reads and keeps, the wake-up of the
// snoozed rows, and what each action sends.

#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/calendar/CalendarState.h"
#include "app/inbox/InboxState.h"
#include "app/plugins.h"
#include "app/settings/SettingsState.h"
#include "app/setup/SetupState.h"
#include "app/sharing/SharingState.h"
#include "app/tasks/TasksState.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using State = vusk::inbox::InboxState;

namespace {

// The seed's own rows of Ada's inbox.
Uuid seeded(unsigned n) { return *Uuid::parse(fmt::format("0190f000-0000-7000-8001-{:012x}", n)); }
const std::string kSnoozed = seeded(1).str();
const std::string kDone = seeded(2).str();
const std::string kOffsite = seeded(4).str();

std::vector<std::string> ids(const std::vector<InboxItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.id);
  return out;
}

bool has(const std::vector<InboxItem>& items, const std::string& id) {
  return std::ranges::any_of(items, [&](const InboxItem& i) { return i.id == id; });
}

}  // namespace

class InboxLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  std::unique_ptr<SessionCore> m;
  std::unique_ptr<tasks::TasksState> tasks;
  std::unique_ptr<sharing::SharingState> sharing;
  std::unique_ptr<settings::SettingsState> settings;
  std::unique_ptr<calendar::CalendarState> calendar;
  std::unique_ptr<State> s;

  [[nodiscard]] std::string ws() const { return live->seed.workspace.str(); }
  // The demo's one request for access.
  std::string kRequest;
  [[nodiscard]] std::vector<local::LoggedRequest> mutations() const {
    return live->server->requests("POST", "/v1/mutations");
  }
  [[nodiscard]] std::string body(std::string_view inner) const {
    return fmt::format(R"({{"workspace_id":"{}","mutations":[{}]}})", ws(), inner);
  }

 private slots:
  void init() {
    live = std::make_unique<test::LiveServer>();
    m = live->start();
    tasks = std::make_unique<tasks::TasksState>(*m);
    sharing = std::make_unique<sharing::SharingState>(*m);
    settings = std::make_unique<settings::SettingsState>(*m);
    calendar = std::make_unique<calendar::CalendarState>(*m);
    s = std::make_unique<State>(*m);
    m->setSelection(Destination::inbox());
    for (const auto& i : s->inboxItems())
      if (i.kind == InboxKind::request) kRequest = i.id;
    QVERIFY(!kRequest.empty());
    live->server->clear_requests();
  }
  void cleanup() {
    s.reset();
    calendar.reset();
    settings.reset();
    sharing.reset();
    tasks.reset();
    m.reset();
    live.reset();
  }

  void aReloadReadsEachBoxAndFilterFromOneFeed() {
    const auto& client = *m->client();
    QCOMPARE(s->inboxItems(), client.inboxItems(ws(), InboxBox::inbox).value());
    QCOMPARE(s->inboxCounts(), client.inboxCounts(ws()).value());
    QVERIFY(has(s->inboxItems(), kRequest) && has(s->inboxItems(), kOffsite));
    QVERIFY(!has(s->inboxItems(), kSnoozed) && !has(s->inboxItems(), kDone));
    QCOMPARE(s->rows()->count(), static_cast<int>(s->inboxItems().size()));
    QVERIFY(!tasks->workflowStates().empty());  // loaded while empty

    s->setInboxBox(InboxBox::snoozed);
    QCOMPARE(ids(s->inboxItems()), std::vector<std::string>{kSnoozed});
    QCOMPARE(s->inboxTitle(), std::string("Snoozed"));
    s->setInboxBox(InboxBox::done);
    QCOMPARE(ids(s->inboxItems()), std::vector<std::string>{kDone});
    s->setInboxBox(InboxBox::inbox);

    // Mentions and replies: threads and mentions of any kind.
    s->setInboxFilter(InboxKind::thread);
    QCOMPARE(s->inboxTitle(), std::string("Mentions and replies"));
    QVERIFY(!s->inboxItems().empty());
    for (const auto& i : s->inboxItems()) QVERIFY(i.kind == InboxKind::thread || i.mention);
    s->setInboxFilter(InboxKind::request);
    QCOMPARE(ids(s->inboxItems()), std::vector<std::string>{kRequest});

    // Away from the inbox the rows go, the counts stay.
    const auto counts = s->inboxCounts();
    m->setSelection(Destination::channel(live->seed.general.str()));
    QVERIFY(s->inboxItems().empty());
    QCOMPARE(s->rows()->count(), 0);
    QCOMPARE(s->inboxCounts(), counts);
  }

  // With a task row open too: its activity, read by the inbox and by the task screens' reload,
  // is told of no change either.
  void anUnchangedReloadTellsNothing() {
    const auto task = std::ranges::find_if(
        s->inboxItems(), [](const InboxItem& i) { return i.kind == InboxKind::task; });
    QVERIFY(task != s->inboxItems().end());
    s->setInboxSelected(task->id);
    QVERIFY(s->inboxIssue() && tasks->taskActivity());
    QTRY_VERIFY(!m->client()->inboxDetail(ws(), *s->inboxSelected()).value()->item.unread);
    test::drainEvents();
    QSignalSpy items(s.get(), &State::inboxItemsChanged);
    QSignalSpy counts(s.get(), &State::inboxCountsChanged);
    QSignalSpy detail(s.get(), &State::inboxDetailChanged);
    QSignalSpy issue(s.get(), &State::issueChanged);
    QSignalSpy activity(tasks.get(), &tasks::TasksState::taskActivityChanged);
    QSignalSpy rows(s->rows(), &QAbstractItemModel::dataChanged);
    m->reload();
    m->reload();
    QCOMPARE(items.count(), 0);
    QCOMPARE(counts.count(), 0);
    QCOMPARE(detail.count(), 0);
    QCOMPARE(issue.count(), 0);
    QCOMPARE(activity.count(), 0);
    QCOMPARE(rows.count(), 0);
    QVERIFY(tasks->taskActivity());

    // Another destination lets the task's activity go.
    m->setSelection(Destination::channel(live->seed.general.str()));
    QVERIFY(!tasks->taskActivity());
  }

  // Held rows stay where they were, lowest index first, after the filter and whatever their box.
  void heldRowsKeepTheirPlaces() {
    s->setInboxFilter(InboxKind::request);
    s->setInboxHeld({{kDone, 0}, {kSnoozed, 99}, {seeded(77).str(), 0}});
    m->reload();
    QCOMPARE(ids(s->inboxItems()), (std::vector<std::string>{kDone, kRequest, kSnoozed}));
    QCOMPARE(s->inboxHeld().size(), std::size_t{3});  // the missing one is only skipped
    m->setSelection(Destination::calendar());
    QVERIFY(s->inboxHeld().empty());
  }

  // An event answered from the inbox keeps its place; "maybe" holds nothing.
  void aFirmAnswerHoldsTheRow() {
    const auto before = ids(s->inboxItems());
    const auto at = std::ranges::find(before, kOffsite) - before.begin();
    // The demo's other invitation, so that the two answers never race.
    const auto other = std::ranges::find_if(s->inboxItems(), [](const InboxItem& i) {
      return i.kind == InboxKind::event && i.id != kOffsite;
    });
    QVERIFY(other != s->inboxItems().end());
    calendar->respondToEvent(other->id, "maybe");
    QVERIFY(s->inboxHeld().empty());
    calendar->respondToEvent(kOffsite, "yes");
    QCOMPARE(s->inboxHeld(), (State::HeldMap{{kOffsite, at}}));
    // Two answers in a row, each a round trip: a loaded machine takes its time.
    QTRY_VERIFY_WITH_TIMEOUT(m->client()->inboxItems(ws(), InboxBox::done).value().size() == 2,
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(ids(s->inboxItems()), before, 30000);
    QCOMPARE(s->inboxItems()[static_cast<std::size_t>(at)].rsvp, std::optional<std::string>("yes"));
  }

  // Opening marks the row read, but the open detail keeps what it showed until new activity.
  void theOpenDetailKeepsItsFirstLook() {
    s->setInboxFilter(InboxKind::thread);
    const auto it =
        std::ranges::find_if(s->inboxItems(), [](const InboxItem& i) { return i.unread; });
    QVERIFY(it != s->inboxItems().end());
    const InboxItem row = *it;
    s->setInboxSelected(row.id);
    QVERIFY(s->inboxDetail());
    const auto first = *s->inboxDetail();
    QVERIFY(first.item.newCount > 0);
    QTRY_VERIFY(!m->client()->inboxDetail(ws(), row.id).value()->item.unread);
    QTRY_VERIFY(!s->inboxDetail()->item.unread);
    QCOMPARE(s->inboxDetail()->item.newCount, first.item.newCount);
    QCOMPARE(s->inboxDetail()->events, first.events);
    QCOMPARE(s->inboxDetail()->earlier, first.earlier);

    json::Value reply = local::blank_entity("message");
    reply["id"] = seeded(90).str();
    reply["workspace_id"] = ws();
    reply["channel_id"] = *row.channelId;
    reply["parent_id"] = row.id;
    reply["author_id"] = live->seed.grace.str();
    reply["author_name"] = "Grace Hopper";
    reply["body"] = "One more thing";
    reply["mentions"] = json::Value::empty_array();
    reply["mentions"].push_back(live->seed.ada.str());
    reply["created_at"] = DateTime::from_unix_seconds(QDateTime::currentSecsSinceEpoch() + 1).str();
    live->server->upsert(live->seed.workspace, "message", std::move(reply));
    QTRY_VERIFY(s->inboxDetail()->item.latestAt > first.item.latestAt);
    QCOMPARE(s->inboxDetail()->item.newCount, 1u);
  }

  // The snooze three days out is woken for within the hour: the timer's range ends at 24.8 days,
  // and a capped wake only reloads, which arms the next.
  void theWakeSleepsAtMostAnHour() {
    const auto wake = s->wakeIn();
    QVERIFY(wake);
    QVERIFY2(*wake > 3590 && *wake <= State::kLongestWake, qPrintable(QString::number(*wake)));
    QPointer<QObject> first = s->inboxWake();
    m->reload();
    QVERIFY(s->inboxWake() != first);  // one live timer: the old one is cancelled
    QTRY_VERIFY(!first);
    QVERIFY(s->wakeIn());
  }

  void actionsSendTheirWrites() {
    s->setInboxFilter(InboxKind::request);
    s->setInboxSelected(kRequest);
    QTRY_VERIFY(!mutations().empty());  // opened, so marked read
    live->server->clear_requests();
    s->inboxUnfollow(kRequest);
    QVERIFY(!s->inboxSelected());  // the only row: nothing to step to
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QVERIFY(mutations()[0].body.find(R"("unfollowed":true,"followed":false)") != std::string::npos);
    QTRY_VERIFY(!has(s->inboxItems(), kRequest));

    // Ending a snooze from elsewhere keeps the selection; from the Snoozed box it steps past.
    s->setInboxFilter(std::nullopt);
    s->setInboxBox(InboxBox::snoozed);
    s->setInboxSelected(kSnoozed);
    live->server->clear_requests();
    s->inboxSnooze(kSnoozed, std::nullopt);
    QVERIFY(!s->inboxSelected());
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QVERIFY(mutations()[0].body.find(R"("snoozed_at":null,"snoozed_until":null)") !=
            std::string::npos);
    QTRY_VERIFY(s->inboxItems().empty());

    // A time past the year 9999 is sent nowhere and leaves the selection.
    s->setInboxBox(InboxBox::inbox);
    s->setInboxSelected(kOffsite);
    QTRY_VERIFY(!m->client()->inboxDetail(ws(), kOffsite).value()->item.unread);
    test::drainEvents();
    live->server->clear_requests();
    s->inboxSnooze(kOffsite, QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()));
    QCOMPARE(s->inboxSelected(), std::optional<std::string>(kOffsite));
    QCOMPARE(m->errorMessage(), std::optional<std::string>("that time isn't valid"));
    test::drainEvents();
    QVERIFY(mutations().empty());

    // Done in the Done box moves the row back.
    s->setInboxBox(InboxBox::done);
    live->server->clear_requests();
    s->inboxDone(kDone);
    QTRY_COMPARE(mutations().size(), std::size_t{1});
    QVERIFY(mutations()[0].body.find(R"("done_at":null)") != std::string::npos);
    QTRY_VERIFY(has(m->client()->inboxItems(ws(), InboxBox::inbox).value(), kDone));
  }

  void repliesByKind() {
    const auto item = [](InboxKind kind) {
      InboxItem i;
      i.id = "x";
      i.kind = kind;
      return i;
    };
    for (const InboxKind kind :
         {InboxKind::call, InboxKind::event, InboxKind::request,
          InboxKind::doc /* no thread to join */, InboxKind::thread /* no channel */}) {
      QVERIFY(!QCoro::waitFor(s->inboxReply(item(kind), "hi")));
    }
    test::drainEvents();
    QVERIFY(mutations().empty());

    s->setInboxFilter(InboxKind::thread);
    const InboxItem thread = s->inboxItems().front();
    QVERIFY(QCoro::waitFor(s->replyAndRead(thread, "On it")));
    const auto sent = mutations();
    QCOMPARE(sent.size(), std::size_t{2});  // the reply, then the mark-read
    QVERIFY(sent[0].body.find(R"("body":"On it")") != std::string::npos);
    QVERIFY(sent[1].body.find("set_inbox_state") != std::string::npos);
  }

  // A reply the server takes after the person switched workspace counts as sent, and its row is
  // marked read in the workspace the reply went to; the mark-read's failure there is not told on
  // the banner of the workspace now open.
  void aReplyTakenAfterASwitchIsMarkedReadWhereItWent_data() {
    QTest::addColumn<bool>("markReadFails");
    QTest::newRow("marked read") << false;
    QTest::newRow("mark-read failing") << true;
  }
  void aReplyTakenAfterASwitchIsMarkedReadWhereItWent() {
    QFETCH(bool, markReadFails);
    s->setInboxFilter(InboxKind::thread);
    const InboxItem thread = s->inboxItems().front();
    m->setErrorMessage(std::nullopt);
    live->server->hang_next("POST", "/v1/mutations");
    auto reply = s->replyAndRead(thread, "Later");
    QTRY_COMPARE(live->server->hung_count(), std::size_t{1});
    m->select(live->second.str());
    QCOMPARE(m->workspaceId(), std::optional<std::string>(live->second.str()));
    if (markReadFails) live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    live->server->release_hung();
    QVERIFY(QCoro::waitFor(std::move(reply)));
    test::drainEvents();
    const auto sent = mutations();
    QCOMPARE(sent.size(), std::size_t{2});
    QVERIFY(sent[0].body.find(R"("body":"Later")") != std::string::npos);
    QVERIFY(sent[1].body.find("set_inbox_state") != std::string::npos);
    QVERIFY(sent[1].body.find(R"("workspace_id":")" + ws() + R"(")") != std::string::npos);
    QCOMPARE(m->errorMessage(), std::nullopt);
    QCOMPARE(m->workspaceId(), std::optional<std::string>(live->second.str()));
  }

  void answeringARequest() {
    s->setInboxFilter(InboxKind::request);
    const InboxItem row = s->inboxItems().front();
    const InviteRequest request = *row.request;
    QCOMPARE(request.targetKind, std::string("project"));

    // A failed invitation leaves the request open and tells the banner.
    const auto version = settings->membersVersion();
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    QCoro::waitFor(s->answerRequest(row, request, true));
    QVERIFY(m->errorMessage());
    QCOMPARE(settings->membersVersion(), version);
    QVERIFY(has(m->client()->inboxItems(ws(), InboxBox::inbox).value(), kRequest));

    live->server->clear_requests();
    QCoro::waitFor(s->answerRequest(row, request, false));
    QCOMPARE(settings->membersVersion(), version + 1);
    const auto sent = mutations();
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(
        sent[0].body,
        body(fmt::format(R"({{"type":"resolve_access_request","id":"{}","outcome":"declined"}})",
                         kRequest)));
    QTRY_VERIFY(!has(s->inboxItems(), kRequest));
  }

  // An invitation the server takes after the person switched workspace still resolves the
  // request where it was answered, and the member views fetch again.
  void aRequestAnsweredBeforeASwitchIsResolvedWhereItWasAnswered() {
    s->setInboxFilter(InboxKind::request);
    const InboxItem row = s->inboxItems().front();
    m->setErrorMessage(std::nullopt);
    const auto version = settings->membersVersion();
    live->server->hang_next("POST", "/v1/mutations");
    auto answer = s->answerRequest(row, *row.request, true);
    QTRY_COMPARE(live->server->hung_count(), std::size_t{1});
    m->select(live->second.str());
    live->server->release_hung();
    QCoro::waitFor(std::move(answer));
    test::drainEvents();
    const auto sent = mutations();
    QCOMPARE(sent.size(), std::size_t{2});
    QVERIFY(sent[0].body.find("invite_member") != std::string::npos);
    QCOMPARE(
        sent[1].body,
        body(fmt::format(R"({{"type":"resolve_access_request","id":"{}","outcome":"invited"}})",
                         kRequest)));
    QCOMPARE(settings->membersVersion(), version + 1);
    QCOMPARE(m->errorMessage(), std::nullopt);
  }
  // The card reads the seeded record; finishing a step takes out only its id and keeps the
  // record's dismissed flag, and Dismiss sends the skipped steps unchanged.
  void theGettingStartedCardWritesTheSetupRecord() {
    setup::SetupState setup(*m);
    const auto setups = [&] {
      std::vector<std::string> out;
      for (const auto& r : mutations())
        if (r.body.find("set_setup") != std::string::npos) out.push_back(r.body);
      return out;
    };
    QVERIFY(s->showsGetStarted());
    QCOMPARE(s->getStartedDone(), 3);
    QCoro::waitFor(s->finishGetStartedStep("theme"));
    QCOMPARE(setups(),
             std::vector<std::string>{body(
                 R"({"type":"set_setup","step":null,"skipped":["phone"],"dismissed":false})")});
    QCOMPARE(m->setup()->skipped, std::vector<std::string>{"phone"});
    QCOMPARE(s->getStartedDone(), 4);
    QVERIFY(s->showsGetStarted());

    live->server->clear_requests();
    QCoro::waitFor(s->dismissGetStarted());
    QCOMPARE(setups(),
             std::vector<std::string>{
                 body(R"({"type":"set_setup","step":null,"skipped":["phone"],"dismissed":true})")});
    QVERIFY(!s->showsGetStarted());

    // A failed save leaves the record and tells the banner.
    live->server->clear_requests();
    live->server->fail_next("POST", "/v1/mutations", 500, R"({"error":"no"})");
    QCoro::waitFor(s->finishGetStartedStep("phone"));
    QVERIFY(m->errorMessage());
    QCOMPARE(m->setup()->skipped, std::vector<std::string>{"phone"});
  }
};

VUSK_QT_TEST(InboxLiveTest)
#include "live_test.moc"
