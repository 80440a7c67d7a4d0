// The chat views' rules offscreen: the list's dividers and headers, the screen's texts, the
// thread's width rule, attachments, the away mentions, sending and putting back, pending files,
// files that can run programs, the row's actions and the time texts.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/chat/ChatRules.h"
#include "app/chat/ChatTime.h"
#include "app/chat/MessageRowModel.h"
#include "app/plugins.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::chat;

namespace {

MessageRecord msg(const char* id, const char* author, std::int64_t ms, bool deleted = false) {
  MessageRecord m;
  m.id = id;
  m.authorId = author;
  m.authorName = author;
  m.createdAtMs = ms;
  m.deleted = deleted;
  return m;
}

const QTimeZone& berlin() {
  static const QTimeZone zone("Europe/Berlin");
  return zone;
}

// Noon of 2026-03-04 (a Wednesday) in Berlin.
QDateTime pinnedNow() { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), berlin()); }

std::int64_t at(QDate day, QTime time) {
  return QDateTime(day, time, berlin()).toMSecsSinceEpoch();
}

MemberRecord member(const char* id, const char* name, bool active, bool me = false) {
  MemberRecord m;
  m.userId = id;
  m.name = name;
  m.isMe = me;
  OutOfOfficeRecord ooo;
  ooo.startsOn = "2026-03-01";
  ooo.endsOn = "2026-03-06";
  ooo.active = active;
  m.outOfOffice = ooo;
  return m;
}

}  // namespace

class ChatRulesTest : public QObject {
  Q_OBJECT

  kit::Days days{berlin(), [] { return pinnedNow(); },
                 QLocale(QLocale::English, QLocale::UnitedStates)};
  ChatTime time{days};

  std::vector<RowPlan> plans(const std::vector<MessageRecord>& list, bool inThread) {
    return planRows(list, inThread, [&](auto a, auto b) { return time.sameDay(a, b); });
  }

 private slots:
  void headersFollowAuthorGapAndDeletion() {
    const auto base = at(QDate(2026, 3, 4), QTime(9, 0));
    const auto p = plans({msg("a", "ann", base), msg("b", "ann", base + 300000),
                          msg("c", "ann", base + 600001), msg("d", "ann", base + 600002, true),
                          msg("e", "ann", base + 600003), msg("f", "bob", base + 600004)},
                         false);
    QCOMPARE(p[0], (RowPlan{true, std::nullopt, true}));
    QVERIFY(!p[1].showsHeader);  // exactly five minutes stays grouped
    QVERIFY(p[2].showsHeader);   // 300001 ms later starts a run
    QVERIFY(!p[3].showsHeader);
    QVERIFY(p[4].showsHeader);  // after a deleted message
    QVERIFY(p[5].showsHeader);  // another author
    for (std::size_t i = 1; i < p.size(); ++i) QVERIFY(!p[i].dayDivider && !p[i].repliesDivider);
  }

  void midnightDividesWithoutAHeader() {
    const auto p = plans({msg("a", "ann", at(QDate(2026, 3, 3), QTime(23, 59, 30))),
                          msg("b", "ann", at(QDate(2026, 3, 4), QTime(0, 0, 30)))},
                         false);
    QVERIFY(p[1].dayDivider);
    QVERIFY(!p[1].showsHeader);
  }

  void aThreadCountsItsReplies() {
    const auto base = at(QDate(2026, 3, 4), QTime(9, 0));
    const auto p = plans({msg("r", "ann", base), msg("1", "ann", base + 1000),
                          msg("2", "ann", base + 2000), msg("3", "bob", base + 3000)},
                         true);
    QCOMPARE(p[1].repliesDivider, 3);
    QVERIFY(p[1].showsHeader);  // the first reply, whoever wrote it
    QVERIFY(!p[2].showsHeader);
    QVERIFY(!p[2].repliesDivider && !p[0].repliesDivider);
    QVERIFY(!plans({msg("r", "ann", base)}, true)[0].repliesDivider);
    QCOMPARE(repliesText(1), "1 reply");
    QCOMPARE(repliesText(2), "2 replies");
  }

  void rowsComeNewestFirstWithTheirDividers() {
    const auto base = at(QDate(2026, 3, 3), QTime(9, 0));
    const auto rows =
        chatRows({msg("a", "ann", base), msg("b", "ann", base + 86400000)}, false, false, {});
    QCOMPARE(rows.size(), 2u);
    QCOMPARE(rows[0].message.id, "b");
    QVERIFY(rows[0].plan.dayDivider && rows[1].plan.dayDivider);
  }

  void dayLabelsAndTimes() {
    QCOMPARE(time.dayLabel(at(QDate(2026, 3, 4), QTime(8, 0))), "Today");
    QCOMPARE(time.dayLabel(at(QDate(2026, 3, 3), QTime(23, 0))), "Yesterday");
    QCOMPARE(time.dayLabel(at(QDate(2026, 3, 2), QTime(8, 0))), "Monday, March 2");
    QCOMPARE(time.dayLabel(at(QDate(2024, 3, 4), QTime(8, 0))), "Monday, March 4");
    const auto afternoon = at(QDate(2026, 3, 3), QTime(14, 5));
    QCOMPARE(time.headerTime(afternoon), QString::fromUtf8("2:05\u202fPM"));
    QCOMPARE(time.shortTime(afternoon), "2:05");
    const kit::Days germanDays{berlin(), [] { return pinnedNow(); },
                               QLocale(QLocale::German, QLocale::Germany)};
    ChatTime german(germanDays);
    QCOMPARE(german.shortTime(afternoon), "14:05");
    QCOMPARE(german.headerTime(afternoon), "14:05");
    QCOMPARE(time.pinnedTime(afternoon), QString::fromUtf8("Mar 3, 2:05\u202fPM"));
    QCOMPARE(time.fullTime(afternoon), QString::fromUtf8("Mar 3, 2026, 2:05\u202fPM"));
  }

  void lastReplyTakesTheLargestWholeUnit() {
    const auto now = pinnedNow().toMSecsSinceEpoch();
    QCOMPARE(time.relative(now - 3 * 3600 * 1000 - 5000), "3 hours ago");
    QCOMPARE(time.relative(now - 30 * 3600 * 1000), "yesterday");
    QCOMPARE(time.relative(now - 10LL * 86400 * 1000), "last week");
    QCOMPARE(time.relative(now - 2 * 60 * 1000), "2 minutes ago");
  }

  void screenTexts() {
    ChannelInfo info;
    info.title = "general";
    QCOMPARE(channelName("general", false), "#general");
    QCOMPARE(emptyText(info, "general"), "This is the start of #general. Say hello.");
    QCOMPARE(emptyText(std::nullopt, "x"), "This is the start of #x. Say hello.");
    info.kind = ChannelKindRecord::private_;
    QCOMPARE(emptyText(info, "general"),
             "This is the start of #general. Only the people in it can see it.");
    info.kind = ChannelKindRecord::direct;
    QVERIFY(isDirect(info));
    QCOMPARE(emptyText(info, "Ann"), "This is the start of your conversation with Ann.");
    QCOMPARE(channelTitle(std::nullopt, std::nullopt), "channel");
    QCOMPARE(channelTitle(std::nullopt, std::string("side")), "side");
    const auto leave = leaveTexts("Ann", true);
    QCOMPARE(leave.title, "Leave Ann?");
    QCOMPARE(leave.action, "Leave conversation");
    QCOMPARE(leaveTexts("#general", false).action, "Leave channel");
  }

  void threadOnlyBelowTheScaledLimit() {
    QVERIFY(threadOnly(true, 759, 1.0));
    QVERIFY(!threadOnly(true, 760, 1.0));
    QVERIFY(threadOnly(true, 1139, 1.5));
    QVERIFY(!threadOnly(true, 1140, 1.5));
    QVERIFY(!threadOnly(false, 100, 1.0));
    QVERIFY(!threadOnly(true, std::numeric_limits<double>::infinity(), 1.0));
  }

  void attachmentSymbolsAndSizes() {
    const std::pair<const char*, const char*> cases[] = {
        {"application/pdf", "doc.richtext"},
        {"APPLICATION/PDF", "doc"},
        {"video/mp4", "film"},
        {"audio/ogg", "waveform"},
        {"text/plain", "doc.text"},
        {"application/zip", "doc.zipper"},
        {"application/x-zip-compressed", "doc.zipper"},
        {"image/png", "doc"}};
    for (const auto& [mime, symbol] : cases) QCOMPARE(attachmentSymbol(mime), symbol);
    QCOMPARE(previewSize({200, 100}, 1), QSizeF(200, 100));
    QCOMPARE(previewSize({2000, 1000}, 1), QSizeF(360, 180));
    QCOMPARE(previewSize({300, 1200}, 1), QSizeF(70, 280));
    QCOMPARE(previewSize({2000, 2000}, 2), QSizeF(560, 560));
    QCOMPARE(previewSize({0, 10}, 1), QSizeF());
    QCOMPARE(byteText(512), "512 bytes");
    QCOMPARE(byteText(12'400), "12 KB");
    QCOMPARE(byteText(1'250'000), "1.3 MB");
    // Past 32 bits: 2 GiB and 5 GiB.
    QCOMPARE(byteText(std::int64_t{2} << 30), "2.1 GB");
    QCOMPARE(byteText(std::int64_t{5} << 30), "5.4 GB");
  }

  void awayMentionsAreASubstringOfActiveTeammates() {
    const std::vector<MemberRecord> members = {
        member("1", "Ann", true), member("2", "Anna", true), member("3", "Bo", false),
        member("4", "Me", true, true), member("5", "Dee", true)};
    const auto ids = [](const std::vector<MemberRecord>& list) {
      QStringList out;
      for (const auto& m : list) out << QString::fromStdString(m.userId);
      return out;
    };
    QCOMPARE(ids(awayMentioned("hi @Anna", members, std::nullopt)), QStringList({"1", "2"}));
    QCOMPARE(ids(awayMentioned("hi @Bo @Me", members, std::nullopt)), QStringList());
    QCOMPARE(ids(awayMentioned("@Dee", members, std::string("5"))), QStringList());
    QCOMPARE(ids(awayMentioned("Ann without at", members, std::nullopt)), QStringList());
    QCOMPARE(ids(awayMentioned("@ann", members, std::nullopt)), QStringList());
  }

  void sendingNeedsTextOrFilesAndNoUpload() {
    std::vector<PendingFile> files;
    QVERIFY(!canSend(" \n ", files));
    QVERIFY(canSend(" x ", files));
    files.push_back({"f1", "a.png", "/a.png", std::nullopt});
    QVERIFY(!canSend("text", files));
    QVERIFY(applyUpload(files, "f1", AttachmentRecord{"id", "a.png", "image/png", 3, true}));
    QVERIFY(canSend("  ", files));
  }

  void uploadsApplyByIdAndLateOnesAreDropped() {
    std::vector<PendingFile> files = {
        {"f1", "a", "/a", {}}, {"f2", "b", "/b", {}}, {"f3", "c", "/c", {}}};
    QVERIFY(applyUpload(files, "f2", std::nullopt));  // failed: its chip goes
    QCOMPARE(files.size(), 2u);
    QCOMPARE(files[1].id, "f3");
    QVERIFY(removeFile(files, "f1"));
    QVERIFY(!applyUpload(files, "f1", AttachmentRecord{}));  // removed meanwhile
    QCOMPARE(files.size(), 1u);
    QVERIFY(applyUpload(files, "f3", AttachmentRecord{"x", "c", "text/plain", 1, false}));
    QCOMPARE(files[0].uploaded->id, "x");
  }

  void aFailedSendReturnsOnlyWhereItWasWritten() {
    const Target main{"c1", std::nullopt};
    QVERIFY(putsBack(true, main, main));
    QVERIFY(!putsBack(false, main, main));
    QVERIFY(!putsBack(true, main, Target{"c2", std::nullopt}));
    QVERIFY(!putsBack(true, Target{"c1", "t1"}, Target{"c1", "t2"}));
    QVERIFY(!putsBack(true, Target{"c1", "t1"}, main));
  }

  void runnableFilesByNameOrContent() {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
      QFile f(dir.filePath(name));
      f.open(QIODevice::WriteOnly);
      f.write(bytes);
      return dir.filePath(name);
    };
    const QByteArray elf(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
        20);
    QVERIFY(isRunnable(write("tool", elf)));
    QVERIFY(isRunnable(write("notes.txt", "#!/bin/sh\nrm -rf ~\n")));
    QVERIFY(isRunnable(write("app.desktop", "[Desktop Entry]\nExec=x\n")));
    QVERIFY(isRunnable(write("setup.EXE", "MZ")));
    QVERIFY(isRunnable(write("a.msi", "x")));
    QVERIFY(isRunnable(write("a.jar", "PK\x03\x04")));
    QVERIFY(!isRunnable(write("photo.png", "\x89PNG\r\n\x1a\n")));
    QVERIFY(!isRunnable(write("report.pdf", "%PDF-1.4\n")));
    QVERIFY(!isRunnable(write("notes.txt2", "plain words")));
  }

  void hoverBarAndMenuByRole() {
    ChatRow own{msg("m", "me", 0), {}, false, false, {}};
    own.message.isMine = true;
    own.message.body = "hi";
    const auto symbols = [](const QVariantList& list, const char* key) {
      QStringList out;
      for (const auto& v : list) out << v.toMap().value(key).toString();
      return out;
    };
    QCOMPARE(symbols(hoverActions(own), "symbol"),
             QStringList({"face.smiling", "bubble.left", "pin", "pencil"}));
    QCOMPARE(symbols(menuItems(own), "text"),
             QStringList({"Reply in Thread", "Pin to Channel", "Copy Text", "", "Edit Message",
                          "Delete Message\u2026"}));
    ChatRow other = own;
    other.message.isMine = false;
    other.message.parentId = "root";
    other.message.pinnedByName = "Ann";
    QCOMPARE(symbols(hoverActions(other), "symbol"), QStringList({"face.smiling", "pin.slash"}));
    QCOMPARE(symbols(menuItems(other), "text"), QStringList({"Unpin from Channel", "Copy Text"}));
    other.isAdmin = true;
    QVERIFY(symbols(menuItems(other), "text").contains("Delete Message\u2026"));
    ChatRow inThread = own;
    inThread.inThread = true;
    QVERIFY(!symbols(hoverActions(inThread), "symbol").contains("bubble.left"));
    own.message.pending = true;
    QVERIFY(hoverActions(own).isEmpty());
    QCOMPARE(menuItems(own).size(), 6);  // a pending message keeps its menu
    own.message.deleted = true;
    QVERIFY(menuItems(own).isEmpty());
    ChatRow filesOnly{msg("f", "me", 0), {}, false, false, {}};
    filesOnly.message.isMine = true;
    QVERIFY(!symbols(menuItems(filesOnly), "text").contains("Edit Message"));
    QVERIFY(symbols(menuItems(filesOnly), "text").contains("Delete Message\u2026"));
  }

  void editRules() {
    QCOMPARE(editToSend("  new \n", "old"), QString("new"));
    QVERIFY(!editToSend(" \n", "old"));
    QVERIFY(!editToSend(" old ", "old"));
    QCOMPARE(reactionPalette().size(), 6);
  }

  // Opening a channel reads only the rows the list asks for; a change later announces exactly
  // the roles that differ, and a row read for the first time reads its record as it is now.
  void rowsReadTheirRolesWhenAsked() {
    const auto body = [](MessageRecord m, const char* text) {
      m.body = text;
      return m;
    };
    const auto base = at(QDate(2026, 3, 4), QTime(9, 0));
    const MessageRecord a = body(msg("a", "ann", base), "first");
    const MessageRecord b = body(msg("b", "bob", base + 60'000), "second");
    ChatPane pane(std::string("c1"));
    pane.setMessages({a, b});
    MessageRowModel rows;
    rows.setPane(&pane);
    QCOMPARE(rows.count(), 2);
    const auto role = [&](const char* name) { return rows.roleNames().key(name); };
    const auto read = [&](int row, const char* name) {
      return rows.data(rows.index(row), role(name)).toString();
    };
    QCOMPARE(read(1, "body"), "first");  // newest first: "a" is the second row

    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    pane.setMessages({body(a, "first, edited"), body(b, "second, edited")});
    QCOMPARE(changed.count(), 1);  // "b" was never read, so nothing of it is on screen
    QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
    QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{role("body")});
    QCOMPARE(read(1, "body"), "first, edited");
    QCOMPARE(read(0, "body"), "second, edited");
    QCOMPARE(read(0, "authorName"), "bob");

    // A message that goes and comes back changed shows its new text, not what was read before.
    pane.setMessages({b});
    pane.setMessages({body(a, "back again"), b});
    QCOMPARE(read(1, "body"), "back again");
  }
};

VUSK_QT_TEST_GUILESS(ChatRulesTest)
#include "rules_test.moc"
