// The comment kit's rules without a window: what can be sent, whom a reply names, the texts of
// placeholders, send button, menu, unfold row and header, where a history row ends, comment
// equality, and the clipboard holding one plain string.

#include "app/richtext/Comments.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>
#include <functional>

#include "app/plugins.h"
#include "core/chat.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::richtext;

namespace {

// The id is built from the name, so by("r39", false) has the id "r39-1" and two comments by one
// name share an id. Fields not set here keep their defaults, which is enough for the rules that
// look at the author or at the order.
ThreadComment by(const QString& name, bool mine) {
  ThreadComment c;
  c.id = name + QStringLiteral("-1");
  c.authorName = name;
  c.mine = mine;
  return c;
}

// Names count up from the prefix, so a list of 41 starts with the same 40 comments as a list of
// 40, which is what a reload with one new reply looks like. Another prefix gives a thread that
// shares no id with the first.
QVariantList replies(int count, const QString& prefix = QStringLiteral("r")) {
  QVariantList out;
  for (int i = 0; i < count; ++i)
    out << QVariant::fromValue(by(prefix + QString::number(i), false));
  return out;
}

}  // namespace

// Most slots call static functions and need no setup. The model test relies on a running event
// loop, the clipboard test on a QGuiApplication, and the last one builds a whole session core in a
// temporary folder.
class CommentsTest : public QObject {
  Q_OBJECT

 private slots:
  void canSend_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << ""
                           << "" << false << false;
    QTest::newRow("blanks and breaks") << " \n\t \r\n "
                                       << "" << false << false;
    // A no-break space and an em space count as blanks too, so the test for emptiness has to know
    // Unicode blanks and not just ASCII ones.
    QTest::newRow("no-break space only") << QStringLiteral("\u00a0\u2003") << "" << false << false;
    QTest::newRow("text") << "Looks good"
                          << "" << false << true;
    // The same text is sendable in the row above; the running send alone blocks it, which keeps a
    // second press from sending the comment twice.
    QTest::newRow("while sending") << "Looks good"
                                   << "" << true << false;
    QTest::newRow("edit unchanged") << "Looks good"
                                    << "Looks good" << false << false;
    // The markup is trimmed before it is compared: "\n Looks good " becomes "Looks good", equals
    // the initial text and so counts as no change.
    QTest::newRow("edit unchanged but padded") << "\n Looks good "
                                               << "Looks good" << false << false;
    QTest::newRow("edit changed") << "Looks good!"
                                  << "Looks good" << false << true;
    // The stored body is compared as it is: trimmed text never equals a body with blanks at its
    // ends, so such a comment can be saved without a change.
    QTest::newRow("untrimmed initial") << "Looks good "
                                       << "Looks good " << false << true;
  }
  void canSend() {
    QFETCH(QString, markup);
    QFETCH(QString, initial);
    QFETCH(bool, sending);
    QFETCH(bool, expected);
    QCOMPARE(comments::canSend(markup, initial, sending), expected);
  }

  void sentTextIsTrimmedAtBothEndsOnly() {
    // The blank line between the two paragraphs has to survive, since trimming stops at the first
    // character that is no blank from either end.
    QCOMPARE(comments::trimmedMarkup(QStringLiteral(" \n Ship it\n\nnow \t\n")),
             QStringLiteral("Ship it\n\nnow"));
  }

  void replyNamesTheFirstAuthorNotOneself() {
    const auto ann = by("Ann", false), bob = by("Bob", false), me = by("Me", true);
    // The arguments are tried in order and the first comment not marked as mine gives the name.
    // With (me, ann) the first is skipped and "Ann" is the answer.
    QCOMPARE(comments::replyName(bob, ann), QStringLiteral("Bob"));
    QCOMPARE(comments::replyName(me, ann), QStringLiteral("Ann"));
    QCOMPARE(comments::replyName(ann, me), QStringLiteral("Ann"));
    // When both comments are one's own there is nobody to name. The empty name then leads to the
    // plain "Reply…" placeholder checked below.
    QCOMPARE(comments::replyName(me, me), QString());
    QCOMPARE(comments::replyPlaceholder(QStringLiteral("Ann")), QStringLiteral("Reply to Ann…"));
    QCOMPARE(comments::replyPlaceholder(QString()), QStringLiteral("Reply…"));
  }

  void sendButtonSavesOnlyWithTheCheckmark() {
    QCOMPARE(comments::sendLabel(QStringLiteral("checkmark")), QStringLiteral("Save"));
    // Any symbol but the checkmark, an empty one included, falls back to "Send".
    QCOMPARE(comments::sendLabel(QStringLiteral("arrow.up")), QStringLiteral("Send"));
    QCOMPARE(comments::sendLabel(QString()), QStringLiteral("Send"));
  }

  void menuByAuthorAndAdmin_data() {
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("items");
    // These two entries stand in all four menus. Being the author adds "edit" in front, and being
    // the author or an admin adds the divider with "delete" behind, so an admin's own comment gets
    // the same menu as any author's.
    const QStringList copies{"copyLink", "copyText"};
    QTest::newRow("another's, member") << false << false << copies;
    QTest::newRow("another's, admin")
        << false << true << (copies + QStringList{"divider", "delete"});
    QTest::newRow("own") << true << false
                         << (QStringList{"edit"} + copies + QStringList{"divider", "delete"});
    QTest::newRow("own, admin") << true << true
                                << (QStringList{"edit"} + copies +
                                    QStringList{"divider", "delete"});
  }
  void menuByAuthorAndAdmin() {
    QFETCH(bool, mine);
    QFETCH(bool, admin);
    QFETCH(QStringList, items);
    QCOMPARE(CommentKit::menuItems(mine, admin), items);
  }

  void showEarlierCountsOrTakesTheLabel() {
    // An invalid variant means that no label was given, so the text is made from the count. Zero
    // takes the plural and one alone the singular.
    QCOMPARE(CommentKit::showEarlier(0, {}), QStringLiteral("Show 0 earlier updates"));
    QCOMPARE(CommentKit::showEarlier(1, {}), QStringLiteral("Show 1 earlier update"));
    // A JavaScript null may reach C++ as a variant holding nullptr, which has to count as no label
    // just like the invalid one.
    QCOMPARE(CommentKit::showEarlier(3, QVariant::fromValue(nullptr)),
             QStringLiteral("Show 3 earlier updates"));
    QCOMPARE(CommentKit::showEarlier(1, QStringLiteral("Show earlier activity")),
             QStringLiteral("Show earlier activity"));
    // An empty string is still a label that was given and is returned as it is, without falling
    // back to the count.
    QCOMPARE(CommentKit::showEarlier(2, QString()), QString());
  }

  void headerBySubscription() {
    // Without a known subscription state the map holds nothing but shown = false. The whole map is
    // compared, so an extra key would fail here.
    QCOMPARE(CommentKit::header({}), (QVariantMap{{"shown", false}}));
    const auto on = CommentKit::header(true);
    QCOMPARE(on.value("symbol").toString(), QStringLiteral("bell"));
    QCOMPARE(on.value("text").toString(), QStringLiteral("Subscribed"));
    QCOMPARE(
        on.value("tooltip").toString(),
        QStringLiteral("You hear about changes and comments in your Inbox. Click to unsubscribe."));
    QVERIFY(on.value("accent").toBool());
    const auto off = CommentKit::header(false);
    QCOMPARE(off.value("symbol").toString(), QStringLiteral("bell.slash"));
    QCOMPARE(off.value("text").toString(), QStringLiteral("Subscribe"));
    QCOMPARE(off.value("tooltip").toString(),
             QStringLiteral("Hear about changes and comments in your Inbox"));
    QVERIFY(!off.value("accent").toBool());
  }

  void historyRowFillsUnlessInlineWithoutChevron() {
    QVERIFY(!CommentKit::historyFills(CommentKit::Inline, {}));
    // An absent chevron and one that is false are different cases: false still means that the row
    // has a chevron, so an inline row fills the width. A plain conversion to bool would merge the
    // two.
    QVERIFY(CommentKit::historyFills(CommentKit::Inline, false));
    QVERIFY(CommentKit::historyFills(CommentKit::Trailing, {}));
    QVERIFY(CommentKit::historyFills(CommentKit::Hidden, {}));
    QVERIFY(CommentKit::historyFills(CommentKit::Hidden, true));
  }

  void commentsAreEqualOnlyInEveryField() {
    // The map leaves out mine and pending, so both start as false, and the changes below can set
    // them to true and be sure of a difference.
    const ThreadComment base = CommentKit::comment({{"id", "c1"},
                                                    {"authorId", "u1"},
                                                    {"authorName", "Ann"},
                                                    {"body", "Hi"},
                                                    {"at", qint64(4102444800)},
                                                    {"edited", true}});
    // The value lies above 2147483647, the most a signed 32-bit integer holds, so narrowing it on
    // the way through the map would change it.
    QCOMPARE(base.at, qint64(4102444800));  // past 32 bits
    QVERIFY(base == base);
    // Each entry changes a single field. A new field of ThreadComment that takes part in equality
    // needs an entry here, or leaving it out of the comparison would go unnoticed.
    const std::vector<std::function<void(ThreadComment&)>> changes{
        [](ThreadComment& c) { c.id = "c2"; },
        [](ThreadComment& c) { c.authorId = "u2"; },
        [](ThreadComment& c) { c.authorName = "Bob"; },
        [](ThreadComment& c) { c.body = "Hi!"; },
        [](ThreadComment& c) { c.at += 1; },
        [](ThreadComment& c) { c.edited = false; },
        [](ThreadComment& c) { c.mine = true; },
        [](ThreadComment& c) { c.pending = true; },
    };
    for (const auto& change : changes) {
      // Every change starts from a fresh copy of the base. With one shared copy the first
      // difference would hide a later field that is not compared.
      ThreadComment other = base;
      change(other);
      QVERIFY(!(other == base));
    }
  }

  // A long thread goes out a screenful first, then a few rows a step, in order; once out
  // whole, a change goes out at once, and the last reply is the list's own from the start.
  void longThreadsAreHandedOutInSteps() {
    CommentModel list;
    // The spy has to exist before the first assignment, because the count checked further down
    // includes the signal sent when the list stops being complete.
    QSignalSpy completed(&list, &CommentModel::completeChanged);
    list.setComments(replies(40));
    QCOMPARE(list.count(), int(CommentModel::kFirstRows));
    QVERIFY(!list.complete());
    // last() answers from the whole list, so it gives r39 while count() still stands at the first
    // rows. get() is used here for rows that are already out.
    QCOMPARE(list.last().value<ThreadComment>().id, QStringLiteral("r39-1"));
    QCOMPARE(list.get(0).value<ThreadComment>().id, QStringLiteral("r0-1"));
    // Further rows come from the event loop, which this macro keeps running while it waits. Right
    // after setComments the count is still exactly kFirstRows.
    QTRY_VERIFY_WITH_TIMEOUT(list.count() > int(CommentModel::kFirstRows), 2000);
    const int out = list.count();
    // Rows are added in whole steps on top of the first rows, so what is out beyond them divides
    // evenly by the step.
    QCOMPARE((out - int(CommentModel::kFirstRows)) % int(CommentModel::kRowsPerStep), 0);
    QCOMPARE(list.get(out - 1).value<ThreadComment>().id, QStringLiteral("r%1-1").arg(out - 1));
    // A reload while handing out keeps what is out and the pace.
    list.setComments(replies(41));
    // The second assignment neither starts over at the first rows nor jumps to the end; the rows
    // already out stay out.
    QCOMPARE(list.count(), out);
    QTRY_VERIFY_WITH_TIMEOUT(list.complete(), 5000);
    QCOMPARE(list.count(), 41);
    QCOMPARE(list.get(40).value<ThreadComment>().id, QStringLiteral("r40-1"));
    // One signal belongs to the list becoming incomplete at the first assignment and one to its
    // last row going out. The reload in between adds none.
    QCOMPARE(completed.count(), 2);
    list.setComments(replies(60));
    QCOMPARE(list.count(), 60);
    // Emptying the list takes effect at once, and last() then gives an invalid variant rather than
    // a default comment.
    list.setComments({});
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.last().isValid());
    list.setComments(replies(30, QStringLiteral("s")));
    QCOMPARE(list.count(), 30);  // this list has been out whole once already

    // A thread shorter than the first portion is complete as soon as it is set, with no turn of
    // the event loop.
    CommentModel shortOne;
    shortOne.setComments(replies(3));
    QCOMPARE(shortOne.count(), 3);
    QVERIFY(shortOne.complete());
  }

  void copyLeavesOnePlainString() {
    auto* board = QGuiApplication::clipboard();
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>old</b>"));
    rich->setText(QStringLiteral("old"));
    // The clipboard takes ownership of the mime data, so it must not be deleted here. It starts
    // with HTML so that the check of the formats below can tell replacing the contents from adding
    // to them.
    board->setMimeData(rich);
    Clipboard::copy(QStringLiteral("[Roadmap](vusk://page/p1)"));
    QCOMPARE(Clipboard::text(), QStringLiteral("[Roadmap](vusk://page/p1)"));
    QCOMPARE(Clipboard::formats(), QStringList{QStringLiteral("text/plain")});
    Clipboard::copy(QString());  // an empty link is copied as it is
    QCOMPARE(Clipboard::text(), QString());
  }

  void meIsTheSignedInMember() {
    // The folder is declared before the core that uses it, so it is destroyed after it.
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    QCOMPARE(CommentKit::meName(&model), QStringLiteral("?"));
    MemberRecord ann;
    ann.userId = "u1";
    ann.name = "Ann";
    // The record is copied from Ann's and then gets its own id, name and mark. Ann stands first in
    // the list, so taking the first member instead of the one marked isMe would give the wrong
    // name.
    MemberRecord me = ann;
    me.userId = "u2";
    me.name = "Bo";
    me.isMe = true;
    model.setMembers({ann, me});
    QCOMPARE(CommentKit::meName(&model), QStringLiteral("Bo"));
    QCOMPARE(CommentKit::meName(nullptr), QStringLiteral("?"));
  }
};

VUSK_QT_TEST(CommentsTest)
#include "comments_test.moc"
