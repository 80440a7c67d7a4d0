// The inbox's pure rules with a pinned clock in Berlin and US English: day sections, row texts,
// the snooze sheet's times and typed times, and its highlight.

#include <gtest/gtest.h>

#include "app/inbox/InboxRowModel.h"
#include "app/inbox/InboxTexts.h"
#include "app/inbox/Snooze.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::inbox {
namespace {

using kit::testing::berlin;
using kit::testing::PinnedDays;

QDateTime local(int y, int m, int d, int h, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), berlin());
}
std::int64_t secs(const QDateTime& t) { return t.toSecsSinceEpoch(); }

TEST(InboxDay, SectionLabels) {
  // Tuesday 10:00.
  PinnedDays pin(berlin(), local(2025, 3, 11, 10));
  struct Case {
    QDateTime at;
    const char* label;
  };
  const Case cases[] = {
      {local(2025, 3, 11, 0, 5), "Today"},
      {local(2025, 3, 11, 23, 0), "Today"},
      {local(2025, 3, 10, 23, 59), "Yesterday"},
      {local(2025, 3, 10, 0, 0), "Yesterday"},
      // Six calendar days back at the same clock time is the limit, strictly.
      {local(2025, 3, 5, 11), "Wednesday"},
      {local(2025, 3, 5, 10), "March 5"},
      {local(2025, 3, 5, 9), "March 5"},
      {local(2025, 3, 13, 9), "Thursday"},  // later than now, not today
      {local(2024, 12, 24, 9), "December 24"},
  };
  for (const Case& c : cases) EXPECT_EQ(day(pin.days, secs(c.at)), c.label) << c.at.toString();

  // Just after the clocks went forward: the limit is a wall time six days back, not 144 hours.
  PinnedDays spring(berlin(), local(2025, 3, 31, 1, 30));
  EXPECT_EQ(day(spring.days, secs(local(2025, 3, 25, 1))), "March 25");
  EXPECT_EQ(day(spring.days, secs(local(2025, 3, 25, 2))), "Tuesday");
  EXPECT_EQ(day(spring.days, secs(local(2025, 3, 30, 3, 30))), "Yesterday");
}

TEST(InboxDay, RowTexts) {
  PinnedDays pin(berlin(), local(2025, 3, 11, 10));
  InboxItem item{.id = "a", .title = "Gear train", .summary = "Bob moved it"};
  item.latestAt = secs(local(2025, 3, 11, 9, 55));
  const InboxRow read = rowOf(pin.days, item, std::nullopt);
  EXPECT_EQ(read.accessibleName, "Gear train, Bob moved it");
  EXPECT_EQ(read.time, "5m");
  EXPECT_EQ(read.day, "Today");
  EXPECT_FALSE(read.selected);
  item.unread = true;
  item.snoozedUntil = secs(local(2025, 3, 12, 9));
  const InboxRow snoozed = rowOf(pin.days, item, std::string("a"));
  EXPECT_EQ(snoozed.accessibleName, "Unread, Gear train, Bob moved it");
  EXPECT_EQ(snoozed.time, "until Wed 9:00\u202fAM");
  EXPECT_TRUE(snoozed.selected);
}

// Rows kept across reloads show exactly what rows made afresh would, at every clock reading:
// on either side of a minute counted from the event, of midnight, of a snooze's "until", and
// with the clock set back; a reload that changes nothing redraws nothing.
TEST(InboxRowModel, KeptRowsFollowTheClock) {
  PinnedDays pin(berlin(), local(2025, 3, 11, 10));
  std::vector<InboxItem> items(3);
  items[0].id = "recent";
  items[0].latestAt = secs(local(2025, 3, 11, 9, 55)) + 30;
  items[1].id = "morning";
  items[1].latestAt = secs(local(2025, 3, 11, 8)) + 30;
  items[2].id = "snoozed";
  items[2].latestAt = secs(local(2025, 3, 4, 9));
  items[2].snoozedUntil = secs(local(2025, 3, 18, 9, 30)) + 15;
  InboxRowModel rows;
  int changes = 0;
  QObject::connect(&rows, &InboxRowModel::dataChanged, [&] { ++changes; });
  const auto at = [&](const QDateTime& t) {
    *pin.now = t;
    rows.show(pin.days, items, std::string("recent"));
    for (int i = 0; i < rows.count(); ++i) {
      const InboxRow fresh = rowOf(pin.days, items[std::size_t(i)], std::string("recent"));
      EXPECT_EQ(rows.row(i), fresh) << t.toString(Qt::ISODateWithMs) << " " << rows.row(i).time;
      // A kept row's span covers the reading, so the next reload inside it keeps it again.
      EXPECT_LE(rows.row(i).madeAtMs, t.toMSecsSinceEpoch());
      EXPECT_GT(rows.row(i).freshUntilMs, t.toMSecsSinceEpoch()) << t.toString(Qt::ISODateWithMs);
    }
  };
  at(local(2025, 3, 11, 10));
  changes = 0;
  at(local(2025, 3, 11, 10).addSecs(29));
  EXPECT_EQ(changes, 0);
  const QDateTime readings[] = {
      local(2025, 3, 11, 10).addSecs(30),  // "recent" turns five minutes old
      local(2025, 3, 11, 23, 59).addSecs(50),
      local(2025, 3, 12, 0, 0).addSecs(10),  // past midnight, before the next minute
      local(2025, 3, 12, 9, 30).addSecs(14),
      local(2025, 3, 12, 9, 30).addSecs(15),  // the snooze's end is six days off
      local(2025, 3, 11, 10).addMSecs(100),   // set back
  };
  for (const QDateTime& t : readings) at(t);
}

struct Typed {
  const char* text;
  std::optional<QDateTime> at;
};

TEST(InboxSnooze, TypedTimes) {
  // Wednesday 16:59.
  const QDateTime now = local(2025, 3, 12, 16, 59);
  PinnedDays pin(berlin(), now);
  const Typed cases[] = {
      {"in 90 min", now.addSecs(5400)},
      {"in 2h", now.addSecs(7200)},
      {"in 3 days", now.addSecs(259'200)},
      {"in 1w", now.addSecs(604'800)},
      {" \tIn 2 Hours\u2003", now.addSecs(7200)},
      {"in 2hours", now.addSecs(7200)},
      {"in 0m", now},                     // the relative form is not checked against the past
      {"in \u0662h", now.addSecs(7200)},  // a digit of another script
      {"in 2h\nlater", std::nullopt},     // line breaks are text
      {"in two hours", std::nullopt},
      // Past the last second of the year 9999: no date, not a wrapped one.
      {"in 99999999999999999999w", std::nullopt},
      {"in 9999999999m", std::nullopt},
      {"fri", local(2025, 3, 14, 9)},
      {"friday", local(2025, 3, 14, 9)},
      {"fri 3pm", local(2025, 3, 14, 15)},
      {"mon 9am", local(2025, 3, 17, 9)},
      {"friday 3", local(2025, 3, 14, 9)},  // a bare day number keeps 09:00
      {"tomorrow 15:30", local(2025, 3, 13, 15, 30)},
      {"3pm friday", local(2025, 3, 14, 15)},
      {"dec 14", local(2025, 12, 14, 9)},
      {"Tomorrow", local(2025, 3, 13, 9)},
      {"5pm", local(2025, 3, 12, 17)},
      {"9am", std::nullopt},  // earlier today
      {"yesterday", std::nullopt},
      {"today", std::nullopt},   // 09:00 has passed
      {"monkey", std::nullopt},  // a day name only as a word of its own
      {"x", std::nullopt},
      {"   ", std::nullopt},
      {"e\u0301", std::nullopt},  // one character of two code points
      {"", std::nullopt},
  };
  for (const Typed& c : cases) {
    EXPECT_EQ(snooze::parse(QString::fromUtf8(c.text), pin.days), c.at) << c.text;
  }
}

std::vector<QString> ids(const std::vector<SnoozeChoice>& list) {
  std::vector<QString> out;
  for (const auto& c : list) out.push_back(c.id);
  return out;
}

TEST(InboxSnooze, ReadyMadeTimes) {
  PinnedDays pin(berlin(), local(2025, 3, 12, 16, 59));
  const auto list = snooze::choices({}, pin.days);
  EXPECT_EQ(ids(list), (std::vector<QString>{"hour", "evening", "tomorrow", "week", "pick"}));
  EXPECT_EQ(list[0].title, "In 1 hour");
  EXPECT_EQ(list[1].at, local(2025, 3, 12, 18));
  EXPECT_EQ(list[2].at, local(2025, 3, 13, 9));
  EXPECT_EQ(list[3].at, local(2025, 3, 17, 9));
  EXPECT_EQ(list[4].title, "Pick a date\u2026");
  EXPECT_FALSE(list[4].at);

  *pin.now = local(2025, 3, 12, 17);  // 18:00 is no longer more than an hour away
  EXPECT_EQ(ids(snooze::choices({}, pin.days)),
            (std::vector<QString>{"hour", "tomorrow", "week", "pick"}));
  *pin.now = local(2025, 3, 17, 8);  // a Monday: a week on
  EXPECT_EQ(snooze::choices({}, pin.days)[3].at, local(2025, 3, 24, 9));
  *pin.now = local(2025, 3, 16, 8);  // a Sunday: the next day
  EXPECT_EQ(snooze::choices({}, pin.days)[3].at, local(2025, 3, 17, 9));

  // The fixed times count seconds from the start of the day, so on the day the clocks go
  // forward 09:00 lands at 10:00.
  *pin.now = local(2025, 3, 29, 12);
  EXPECT_EQ(snooze::choices({}, pin.days)[2].at, local(2025, 3, 30, 10));
  EXPECT_EQ(snooze::pickerStart(pin.days), local(2025, 3, 30, 10));

  const auto typed = snooze::choices(" in 2h", pin.days);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].id, "typed");
  EXPECT_EQ(typed[0].title, " in 2h");  // as typed
  EXPECT_TRUE(snooze::choices(" ", pin.days).empty());
}

TEST(InboxSnooze, TheSheet) {
  PinnedDays pin(berlin(), local(2025, 3, 12, 16, 59));
  SnoozeLogic sheet(pin.days, nullptr);
  std::vector<QDateTime> chosen;
  QObject::connect(&sheet, &SnoozeLogic::chosen, [&](const QDateTime& t) { chosen.push_back(t); });
  EXPECT_EQ(sheet.date(), local(2025, 3, 13, 9));
  EXPECT_TRUE(sheet.key(Qt::Key_Up));
  EXPECT_EQ(sheet.picked(), 0);
  for (int i = 0; i < 7; ++i) sheet.key(Qt::Key_Down);
  EXPECT_EQ(sheet.picked(), 4);  // stays on the last row
  sheet.key(Qt::Key_Return);
  EXPECT_TRUE(sheet.picking());
  EXPECT_TRUE(chosen.empty());
  sheet.setText("in 2h");
  EXPECT_EQ(sheet.picked(), 0);
  sheet.key(Qt::Key_Return);  // the list while the picker shows
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], local(2025, 3, 12, 18, 59));

  sheet.setText("nonsense");
  EXPECT_TRUE(sheet.qmlChoices().isEmpty());
  sheet.key(Qt::Key_Down);
  EXPECT_EQ(sheet.picked(), -1);
  sheet.key(Qt::Key_Return);
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(sheet.key(Qt::Key_Left));

  // The picker offers nothing before now.
  sheet.setDate(local(2025, 3, 1, 9));
  EXPECT_EQ(sheet.date(), local(2025, 3, 12, 16, 59));
  sheet.choosePicked();
  EXPECT_EQ(chosen.back(), local(2025, 3, 12, 16, 59));
}

// What a history line says after the actor's name, and which icon it carries.
TEST(InboxEventLines, PhrasesByKind) {
  const WorkflowStateRecord todo{.id = "s1", .name = "Todo"};
  const WorkflowStateRecord doing{.id = "s2", .name = "In Progress"};
  const StateLookup lookup = [&](const std::optional<std::string>& id) {
    std::optional<WorkflowStateRecord> out;
    if (id == todo.id) out = todo;
    if (id == doing.id) out = doing;
    return out;
  };
  using K = InboxEventKind;
  const auto ev = [](K kind) {
    InboxEvent e;
    e.kind = kind;
    e.actorName = "Grace Hopper";
    return e;
  };
  const auto text = [](QString t) { return LinePiece{std::move(t), std::nullopt}; };
  const auto chip = [](const WorkflowStateRecord& s) { return LinePiece{{}, s}; };
  InboxItem call{.kind = InboxKind::call};
  InboxItem meeting = call;
  call.channelId = "c1";
  const InboxItem plain;

  struct Case {
    const char* name;
    InboxEvent event;
    InboxItem item;
    QString eventTime;
    std::vector<LinePiece> pieces;
    std::optional<WorkflowStateRecord> icon;
  };
  auto moved = [&](std::optional<std::string> from, std::optional<std::string> to) {
    InboxEvent e = ev(K::moved);
    e.fromStateId = std::move(from);
    e.stateId = std::move(to);
    return e;
  };
  InboxEvent assignedTo = ev(K::assigned);
  assignedTo.toName = "Alan Turing";
  InboxEvent called = ev(K::missedCall);
  called.body = "#design";
  InboxEvent asked = ev(K::askedToInvite);
  asked.body = "charles@vusk.test";
  InboxEvent askedFor = asked;
  askedFor.toName = "Difference Engine";
  const std::vector<Case> cases = {
      {"assigned you", ev(K::assignedYou), plain, {}, {text("assigned it to you")}, {}},
      {"assigned", assignedTo, plain, {}, {text("assigned it to Alan Turing")}, {}},
      {"unassigned", ev(K::assigned), plain, {}, {text("unassigned it")}, {}},
      {"both known",
       moved("s1", "s2"),
       plain,
       {},
       {text("moved it from"), chip(todo), text("to"), chip(doing)},
       doing},
      {"new known", moved("gone", "s2"), plain, {}, {text("moved it to"), chip(doing)}, doing},
      {"old known",
       moved("s1", "gone"),
       plain,
       {},
       {text("moved it from"), chip(todo), text("to")},
       {}},
      {"neither", moved(std::nullopt, std::nullopt), plain, {}, {text("moved it to")}, {}},
      {"created", ev(K::created), plain, {}, {text("made it")}, {}},
      {"invited", ev(K::invited), plain, {}, {text("invited you")}, {}},
      {"changed", ev(K::changed), plain, "Tue, Mar 4", {text("changed it to Tue, Mar 4")}, {}},
      {"changed, no start", ev(K::changed), plain, {}, {text("changed it to ")}, {}},
      {"cancelled", ev(K::cancelled), plain, {}, {text("cancelled it")}, {}},
      {"called in", called, call, {}, {text("called in #design")}, {}},
      {"meeting", called, meeting, {}, {text("started the meeting")}, {}},
      {"asked, no target",
       asked,
       plain,
       {},
       {text("asked you to invite charles@vusk.test to Vusk")},
       {}},
      {"asked",
       askedFor,
       plain,
       {},
       {text("asked you to invite charles@vusk.test to Difference Engine")},
       {}},
  };
  for (const Case& c : cases) {
    const EventLine line = eventLine(c.event, c.item, lookup, c.eventTime);
    EXPECT_FALSE(line.message) << c.name;
    EXPECT_EQ(line.pieces, c.pieces) << c.name;
    EXPECT_EQ(line.icon, c.icon) << c.name;
  }
  for (K kind : {K::message, K::comment}) {
    InboxEvent e = ev(kind);
    e.stateId = "s2";  // never a line, whatever it carries
    const EventLine line = eventLine(e, plain, lookup, {});
    EXPECT_TRUE(line.message);
    EXPECT_TRUE(line.pieces.empty());
    EXPECT_FALSE(line.icon);
  }
}

TEST(InboxTexts, FoldDividerAndSteps) {
  EXPECT_EQ(showEarlier(1), "Show 1 earlier update");
  EXPECT_EQ(showEarlier(3), "Show 3 earlier updates");
  EXPECT_EQ(dividerTitle(0), "Latest");
  EXPECT_EQ(dividerTitle(2), "New since you last looked");
  EXPECT_EQ(InboxTexts::replyPrompt(""), "Reply to them\u2026");
  EXPECT_EQ(InboxTexts::replyPrompt("Grace Hopper"), "Reply to Grace Hopper\u2026");
  const std::pair<const char*, const char*> steps[] = {
      {"profile", "ProfileStep"}, {"theme", "ThemeStep"},   {"invite", "InviteStep"},
      {"starter", "StarterStep"}, {"phone", "PhoneStep"},   {"sso", "ProfileStep"},
      {"", "ProfileStep"},        {"Theme", "ProfileStep"},
  };
  for (const auto& [id, view] : steps) EXPECT_EQ(stepViewName(id), view) << id;
}

// A row's menu: every entry in every list, the first two worded by the list, the open entry by
// the kind.
TEST(InboxTexts, RowMenu) {
  using A = RowAction;
  const auto texts = [](InboxBox box, InboxKind kind) {
    std::vector<std::pair<A, QString>> out;
    for (const RowEntry& e : rowEntries(box, kind)) out.emplace_back(e.action, e.text);
    return out;
  };
  using Entries = std::vector<std::pair<A, QString>>;
  EXPECT_EQ(texts(InboxBox::inbox, InboxKind::task), (Entries{{A::done, "Mark done"},
                                                              {A::snooze, "Snooze\u2026"},
                                                              {A::markUnread, "Mark unread"},
                                                              {A::divider, ""},
                                                              {A::open, "Open task"},
                                                              {A::unfollow, "Unfollow"}}));
  EXPECT_EQ(texts(InboxBox::snoozed, InboxKind::thread), (Entries{{A::done, "Mark done"},
                                                                  {A::unsnooze, "Unsnooze"},
                                                                  {A::markUnread, "Mark unread"},
                                                                  {A::divider, ""},
                                                                  {A::open, "Open thread"},
                                                                  {A::unfollow, "Unfollow"}}));
  // A done row that is snoozed as well still offers a snooze in the Done list.
  EXPECT_EQ(texts(InboxBox::done, InboxKind::request), (Entries{{A::done, "Move to Inbox"},
                                                                {A::snooze, "Snooze\u2026"},
                                                                {A::markUnread, "Mark unread"},
                                                                {A::divider, ""},
                                                                {A::open, "Open Members"},
                                                                {A::unfollow, "Unfollow"}}));
  const std::pair<InboxKind, const char*> words[] = {
      {InboxKind::doc, "Open page"},
      {InboxKind::event, "Open event"},
      {InboxKind::call, "Open channel"},
      {InboxKind::update, "Open project"},
  };
  for (const auto& [kind, text] : words) EXPECT_EQ(rowEntries(InboxBox::inbox, kind)[4].text, text);

  // QML gets the same entries, the divider marked.
  const QVariantList menu = InboxTexts::rowMenu(int(InboxBox::done), int(InboxKind::call));
  ASSERT_EQ(menu.size(), 6);
  EXPECT_EQ(menu[0].toMap()["text"].toString(), "Move to Inbox");
  EXPECT_EQ(menu[0].toMap()["action"].toInt(), int(A::done));
  EXPECT_TRUE(menu[3].toMap()["divider"].toBool());
  EXPECT_FALSE(menu[4].toMap()["divider"].toBool());
  EXPECT_EQ(menu[4].toMap()["text"].toString(), "Open channel");
}

}  // namespace
}  // namespace vusk::inbox
