// The menu's inbox rows and the huddle row against the local server: what each row sends.

#include <QtTest>

#include "app/commands/CommandMenuLogic.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "app/tasks/TasksState.h"
#include "core/chat.h"
#include "core/issues.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using app::Destination;

namespace commands_live {

// The seed's own rows of Ada's inbox: one snoozed, one more to finish.
Uuid seededRow(unsigned n) {
  // Pads the number to twelve hex digits, so 1 ends in 000000000001. The parse result is read
  // unchecked, which holds as long as the prefix and the padding form a full id.
  return *Uuid::parse(fmt::format("0190f000-0000-7000-8001-{:012x}", n));
}

// Returns null when the row is missing. The pointer leads into the menu's own list, so look the
// row up again after a run, which may replace that list.
const commands::CommandItem* rowOf(const commands::CommandMenuLogic& menu, std::string_view id) {
  const auto at = std::ranges::find(menu.flat(), id, &commands::CommandItem::id);
  return at == menu.flat().end() ? nullptr : &*at;
}

}  // namespace commands_live

using namespace commands_live;

class CommandsLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  // Made in this order by init() and taken down the other way round by cleanup(), since the core
  // comes from the server and the states and the shell from the core.
  std::unique_ptr<app::SessionCore> m;
  std::unique_ptr<shell::AppStates> states;
  std::unique_ptr<shell::ShellLogic> shell;

  // The bodies of the writes recorded since the last clear_requests(), one string per request.
  [[nodiscard]] std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : live->server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  // A plain text search in the bodies, so the parts looked for depend on the JSON's exact spacing
  // and, where they span two fields, on the field order.
  [[nodiscard]] bool sentWith(std::string_view part) const {
    return std::ranges::any_of(sent(),
                               [&](const std::string& b) { return b.find(part) != b.npos; });
  }

 private slots:
  // Qt Test calls this before each test, so each one has its own server and a write made in one
  // can't be seen in another.
  void init() {
    live = std::make_unique<test::LiveServer>();
    m = live->start();
    states = std::make_unique<shell::AppStates>(*m);
    shell = std::make_unique<shell::ShellLogic>(m.get());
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
    // A copy, because the list may be read again and replaced while the test waits.
    const std::string item = inbox.inboxItems().front().id;
    inbox.setInboxSelected(item);
    QTRY_VERIFY(inbox.inboxDetail() && inbox.inboxDetail()->item.id == item);
    QTRY_VERIFY(sentWith("\"unread\":false"));  // opened, so marked read
    // Lets writes still under way arrive before the record is emptied; otherwise the one from
    // opening the item could be taken for the row's own.
    test::drainEvents();
    live->server->clear_requests();
    shell->run("inboxDone");
    // The value must begin like a timestamp of this century, so a null, which would mean not done,
    // doesn't match.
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
    // Counted after the events have settled and just before the run, so that the number belongs to
    // the list the row will act on.
    const auto unread = std::ranges::count_if(inbox.inboxItems(), &InboxItem::unread);
    live->server->clear_requests();
    shell->run("markAllRead");
    // Waits for the first write, then drains once more so that a second one would have time to
    // show up before the count is checked.
    QTRY_VERIFY(!sent().empty());
    test::drainEvents();
    QCOMPARE(sent().size(), std::size_t{1});
    const std::string write = sent()[0];
    std::ptrdiff_t marked = 0;
    // Each item is its own mutation inside the one body: with three unread items the type appears
    // three times in a single request.
    for (auto at = write.find(R"("type":"set_inbox_state")"); at != write.npos;
         at = write.find(R"("type":"set_inbox_state")", at + 1))
      ++marked;
    QCOMPARE(marked, unread);
    QVERIFY(write.find(R"("unread":true)") == write.npos);
  }

  // ENG-42 open: each pick of the menu's task lists sends its one write.
  void eachPickSendsItsWrite() {
    const std::string id = live->seed.login.str();
    m->setSelection(Destination::issue(id));
    QTRY_VERIFY(states->commands.openIssue());
    QTRY_VERIFY(!states->tasks.workflowStates().empty() && !m->members().empty());
    // Runs the first row to open its list and then the choice within it. The record is emptied
    // between the two, so what sentWith() finds came from the choice. The palette is opened anew
    // each time because a pick closes it.
    const auto pick = [&](std::string_view action, std::string_view row) {
      states->commands.setCommandMenuOpen(true);
      commands::CommandMenuLogic menu(m.get());
      QVERIFY2(rowOf(menu, action), action.data());
      menu.run(*rowOf(menu, action));
      QVERIFY2(rowOf(menu, row), row.data());
      test::drainEvents();
      live->server->clear_requests();
      menu.run(*rowOf(menu, row));
    };
    const auto found = std::ranges::find(m->members(), std::string("bob"), &MemberRecord::name);
    QVERIFY(found != m->members().end());
    const MemberRecord bob = *found;  // the list is read again as the writes come back
    // Takes the fourth state; at() throws if the seed ever has fewer.
    const std::string done = states->tasks.workflowStates().at(3).id;
    // Row ids are a short prefix and the value: "s:" with a state id, "pr:" with a priority, "a:"
    // with a user id and "d:" with a due choice.
    pick("t-status", "s:" + done);
    QTRY_VERIFY(sentWith(R"("state_id":")" + done + R"(")"));
    QVERIFY(!states->commands.commandMenuOpen());
    pick("t-priority", "pr:high");
    QTRY_VERIFY(sentWith(R"("priority":"high")"));
    pick("t-assign", "a:" + bob.userId);
    QTRY_VERIFY(sentWith(R"("assignee_id":")" + bob.userId + R"(")"));
    // The expected day is worked out from the local calendar, as an ISO date one day after the
    // current one.
    pick("t-due", "d:Tomorrow");
    QTRY_VERIFY(sentWith(R"("due_date":")" +
                         QDate::currentDate().addDays(1).toString(Qt::ISODate).toStdString() +
                         R"(")"));
    // Clearing the date sends an explicit null; the field is not left out.
    pick("t-due", "d:none");
    QTRY_VERIFY(sentWith(R"("due_date":null)"));
  }

  // A label pick keeps the list open and sends the whole set; the marks then follow the task as
  // read again, and a write the core refuses puts its reason in the banner.
  void labelMarksFollowTheReloadAndARefusalIsShown() {
    m->setSelection(Destination::issue(live->seed.login.str()));
    QTRY_VERIFY(states->commands.openIssue());
    QTRY_VERIFY(!states->tasks.labelChoices().empty());
    const auto& choices = states->tasks.labelChoices();
    // Both labels are copied out, since the list they come from may be replaced when the task is
    // read again.
    const auto design =
        std::make_optional(*std::ranges::find(choices, std::string("Design"), &LabelRecord::name));
    const auto web =
        std::make_optional(*std::ranges::find(choices, std::string("Web"), &LabelRecord::name));
    states->commands.setCommandMenuOpen(true);
    commands::CommandMenuLogic menu(m.get());
    menu.run(*rowOf(menu, "t-labels"));
    const std::string row = "l:" + design->id;
    QVERIFY(rowOf(menu, row)->checked);
    test::drainEvents();
    live->server->clear_requests();
    menu.run(*rowOf(menu, row));
    QVERIFY(states->commands.commandMenuOpen());
    // Checked without waiting, so the mark changes at once, before the server has answered.
    QVERIFY(!rowOf(menu, row)->checked);
    // The task starts with Design and Web. Taking Design off sends the set that remains, Web
    // alone, and not the label removed.
    QTRY_VERIFY(sentWith(R"("label_ids":[")" + web->id + R"("])"));
    QTRY_VERIFY(std::ranges::none_of(states->commands.openIssue()->labels,
                                     [&](const LabelRecord& l) { return l.id == design->id; }));
    QVERIFY(!rowOf(menu, row)->checked);
    QVERIFY(rowOf(menu, "l:" + web->id)->checked);

    // A task this device does not hold: refused, and the banner says so.
    m->setErrorMessage(std::nullopt);
    // A copy of the open task under an id the device has no record of; the list is built for this
    // copy directly, so the open task is not touched.
    IssueRecord gone = *states->commands.openIssue();
    gone.id = "0190f000-0000-7000-8fff-000000000000";
    const auto list = commands::priorityList(menu, gone);
    const auto rows = list->items();
    // Calls the first choice's action itself instead of going through the menu. std::get throws if
    // the row were of another kind.
    std::get<commands::RunClose>(rows[0].run).action();
    QTRY_VERIFY(m->errorMessage().has_value());
  }

  void aChannelsLiveHuddleIsJoined() {
    m->setSelection(Destination::channel(live->seed.design.str()));
    // Gives an empty text when the row is missing, so the comparison fails with a readable value.
    const auto title = [&] {
      for (const auto& v : shell->commandList())
        if (v.toMap().value("id") == "huddle") return v.toMap().value("title").toString();
      return QString();
    };
    // This one waits, as the live calls arrive from the server. The next comparison doesn't have
    // to: by then they are known and only the selection changes.
    QTRY_COMPARE(title(), QStringLiteral("Join Huddle"));
    m->setSelection(Destination::channel(live->seed.project_channel.str()));
    QCOMPARE(title(), QStringLiteral("Start Huddle"));
  }
};

VUSK_QT_TEST(CommandsLiveTest)
#include "live_test.moc"
