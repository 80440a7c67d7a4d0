// The menu's inbox rows and the huddle row against the local server: what each row sends.

#include <QtTest>

#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using app::Destination;

namespace commands_live {

// The seed's own rows of Ada's inbox: one snoozed, one more to finish.
Uuid seededRow(unsigned n) {
  return *Uuid::parse(fmt::format("0190f000-0000-7000-8001-{:012x}", n));
}

}  // namespace commands_live

using namespace commands_live;

class CommandsLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  std::unique_ptr<app::AppModel> m;
  std::unique_ptr<shell::AppStates> states;
  std::unique_ptr<shell::ShellState> shell;

  [[nodiscard]] std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : live->server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  [[nodiscard]] bool sentWith(std::string_view part) const {
    return std::ranges::any_of(sent(),
                               [&](const std::string& b) { return b.find(part) != b.npos; });
  }

 private slots:
  void init() {
    live = std::make_unique<test::LiveServer>();
    m = live->start();
    states = std::make_unique<shell::AppStates>(*m);
    shell = std::make_unique<shell::ShellState>(m.get());
    QTRY_VERIFY(m->inApp());
  }
  void cleanup() {
    shell.reset();
    states.reset();
    m.reset();
    live.reset();
  }

  void theInboxRowsSendTheirWrites() {
    auto& inbox = states->inbox;
    m->setSelection(Destination::inbox());
    QTRY_VERIFY(!inbox.inboxItems().empty());
    const std::string item = inbox.inboxItems().front().id;
    inbox.setInboxSelected(item);
    QTRY_VERIFY(inbox.inboxDetail() && inbox.inboxDetail()->item.id == item);
    QTRY_VERIFY(sentWith("\"unread\":false"));  // opened, so marked read
    test::drainEvents();
    live->server->clear_requests();
    shell->run("inboxDone");
    QTRY_VERIFY(sentWith("\"done_at\":\"20"));

    // In the snoozed box the row ends the snooze at once.
    const std::string snoozed = seededRow(1).str();
    inbox.setInboxBox(InboxBox::snoozed);
    inbox.setInboxSelected(snoozed);
    QTRY_VERIFY(inbox.inboxDetail() && inbox.inboxDetail()->item.id == snoozed);
    QTRY_VERIFY(sentWith("\"unread\":false"));
    test::drainEvents();
    live->server->clear_requests();
    shell->run("snooze");
    QTRY_VERIFY(sentWith(R"("snoozed_at":null,"snoozed_until":null)"));
    QCOMPARE(states->inbox.snoozing(), std::nullopt);  // no chooser

    // Mark All Read marks every unread row of the shown list in one write.
    inbox.setInboxBox(InboxBox::inbox);
    QTRY_VERIFY(
        std::ranges::any_of(inbox.inboxItems(), [](const InboxItem& i) { return i.unread; }));
    test::drainEvents();
    const auto unread = std::ranges::count_if(inbox.inboxItems(), &InboxItem::unread);
    live->server->clear_requests();
    shell->run("markAllRead");
    QTRY_VERIFY(!sent().empty());
    test::drainEvents();
    QCOMPARE(sent().size(), std::size_t{1});
    const std::string write = sent()[0];
    std::ptrdiff_t marked = 0;
    for (auto at = write.find(R"("type":"set_inbox_state")"); at != write.npos;
         at = write.find(R"("type":"set_inbox_state")", at + 1))
      ++marked;
    QCOMPARE(marked, unread);
    QVERIFY(write.find(R"("unread":true)") == write.npos);
  }

  void aChannelsLiveHuddleIsJoined() {
    m->setSelection(Destination::channel(live->seed.design.str()));
    const auto title = [&] {
      for (const auto& v : shell->commandList())
        if (v.toMap().value("id") == "huddle") return v.toMap().value("title").toString();
      return QString();
    };
    QTRY_COMPARE(title(), QStringLiteral("Join Huddle"));
    m->setSelection(Destination::channel(live->seed.project_channel.str()));
    QCOMPARE(title(), QStringLiteral("Start Huddle"));
  }
};

VUSK_QT_TEST(CommandsLiveTest)
#include "live_test.moc"
