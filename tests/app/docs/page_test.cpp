// The doc page screen's logic without a server: script literals and queueing, the comment events,
// the pending thread, and the version history's selection, previews, fetches, texts and races.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "app/docs/DocCommentsRules.h"
#include "app/docs/DocHistory.h"
#include "app/docs/DocPageLogic.h"
#include "app/docs/DocsState.h"
#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocHistory;
using vusk::docs::DocPageLogic;
using vusk::docs::DocsState;
using vusk::test::modelEnv;

namespace {

// Builds a version whose created and updated times are the same second. The ids of the authors are
// simply their names, which is enough here since the tests look at names and never at author ids.
PageVersion version(std::string id, std::vector<std::string> names = {"Ann"},
                    std::string summary = "edited", std::int64_t at = 0) {
  PageVersion v;
  v.id = std::move(id);
  v.updatedAt = at;
  v.createdAt = at;
  v.authorNames = std::move(names);
  // Copied from the member, not from the parameter: names has been moved from on the line before
  // and can no longer be relied on.
  v.authorIds = v.authorNames;
  v.summary = std::move(summary);
  return v;
}

}  // namespace

// Named, not file-local: the test class holds one, and GCC warns of a class holding a file-local
// type outside the main file, which this source is in a unity build.
namespace page_test {

// Versions and states kept in memory; each read is counted, may fail, and may be held until
// released, so that answers arrive in any order.
struct FakeVersions {
  // Newest first, as the tests use it: the front is the current version, and the state before a
  // version is that of the next entry. With v1, v2, v3 the changes of v2 are shown against v3.
  std::vector<PageVersion> list;
  bool listFails = false;
  std::map<std::string, std::string> states;
  // Ids whose state read fails. An id missing from states fails in the same way, so a test that
  // forgets to set a state sees a network error and not an empty text.
  std::set<std::string> failing;
  std::map<std::string, int> reads;
  int listReads = 0;
  bool hold = false;
  // Answers to state reads waiting while hold is set, in the order they were asked for. List reads
  // never wait here.
  std::deque<std::function<void()>> held;

  // The closures keep a plain pointer to this object, so it must stay in place and outlive whoever
  // holds the source.
  docs::VersionSource source() {
    docs::VersionSource s;
    s.versions = [this]() -> std::optional<Op<std::vector<PageVersion>>> {
      // Counted when the operation is asked for, before it runs, so the count shows requests and
      // not answers.
      ++listReads;
      return Op<std::vector<PageVersion>>([this](Callback<std::vector<PageVersion>> done) {
        if (listFails)
          done(std::unexpected(CoreError::Network{"down"}));
        else
          done(list);
      });
    };
    s.state = [this](const std::string& id) -> std::optional<Op<std::string>> {
      ++reads[id];
      return Op<std::string>([this, id](Callback<std::string> done) {
        // std::function needs a copyable callable. Sharing the callback lets the answer be copied
        // into the queue even where the callback itself can only be moved.
        auto cb = std::make_shared<Callback<std::string>>(std::move(done));
        // The outcome is looked up when the answer runs, not when the read was asked for. A test
        // may therefore change states or failing while a read is held, and the change decides what
        // is delivered.
        auto answer = [this, id, cb] {
          if (failing.count(id) || !states.count(id))
            (*cb)(std::unexpected(CoreError::Network{"down"}));
          else
            (*cb)(states.at(id));
        };
        if (hold)
          held.push_back(answer);
        else
          answer();
      });
    };
    return s;
  }
  // Answers the newest held read first, to bring answers in out of order. The queue must not be
  // empty.
  void releaseLast() {
    // Taken out of the queue before it runs, because the callback may start a further read that is
    // pushed onto the same queue.
    auto f = std::move(held.back());
    held.pop_back();
    f();
  }
  void releaseFirst() {
    auto f = std::move(held.front());
    held.pop_front();
    f();
  }
};

}  // namespace page_test
using page_test::FakeVersions;

namespace {

// Makes one comment per author, with ids such as "t-0" and "t-1" and times one second apart from
// created. An empty author list gives a thread without comments, in which case created is not used
// at all.
CommentThread commentThread(std::string id, std::int64_t created, bool resolved = false,
                            std::vector<std::string> authors = {"Ann"}) {
  CommentThread t;
  t.id = std::move(id);
  t.resolved = resolved;
  for (std::size_t i = 0; i < authors.size(); ++i) {
    CommentRecord c;
    c.id = t.id + "-" + std::to_string(i);
    c.authorName = authors[i];
    c.createdAt = created + std::int64_t(i);
    t.comments.push_back(c);
  }
  return t;
}

std::vector<std::string> ids(const std::vector<CommentThread>& threads) {
  std::vector<std::string> out;
  for (const auto& t : threads) out.push_back(t.id);
  return out;
}

// Goes through raw bytes, so control characters in a state are encoded as they are and not treated
// as text.
std::string b64(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// The exact script expected for a preview. QJsonObject keeps its keys sorted, so the order of
// insertion doesn't matter, but the compact form does: the tests compare whole strings. Without a
// state before, the key is left out rather than sent as null.
std::string preview(const std::string& state, bool changes, std::optional<std::string> before) {
  QJsonObject o{{"state", QString::fromStdString(b64(state))}, {"changes", changes}};
  if (before) o.insert("before", QString::fromStdString(b64(*before)));
  return "window.vuskEditor.showVersion(" +
         QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + ")";
}

// Cuts off the call's head and its closing bracket and parses what is between them. Any other
// script gives an empty object, so a check that a key is absent should come after a check of the
// script itself.
QJsonObject payloadOf(const std::string& script) {
  const std::string head = "window.vuskEditor.showVersion(";
  if (script.rfind(head, 0) != 0) return {};
  const std::string json = script.substr(head.size(), script.size() - head.size() - 1);
  return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// An empty text stands for no waiting command, which lets QTRY_COMPARE poll before a command
// exists without dereferencing an empty optional.
std::string script(const DocPageLogic& p) { return p.command() ? p.command()->script : ""; }

// Noon on Wednesday 4 March 2026 in Berlin.
kit::Days berlin() {
  // The clock is fixed, so the labels "Today" and "Yesterday" don't depend on when or where the
  // tests run.
  const QTimeZone zone("Europe/Berlin");
  return kit::Days(
      zone, [zone] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); },
      QLocale(QLocale::English, QLocale::UnitedStates));
}
std::int64_t at(const kit::Days& d, QDate day, QTime time) {
  return QDateTime(day, time, d.zone()).toSecsSinceEpoch();
}

}  // namespace

class DocPageTest : public QObject {
  Q_OBJECT

  struct Screen {
    // The order of these members matters. The session needs the directory, and the state and the
    // page need the session; on the way out the page goes first, while the fake its sources point
    // into is still alive.
    test::TempDir dir;
    SessionCore m{modelEnv(dir)};
    DocsState d{m};
    FakeVersions fake;
    DocPageLogic page{m, "p1"};
    Screen() {
      // Captures this, so a Screen must not be copied or moved once built.
      page.setSources([this](const std::string&) { return fake.source(); });
    }
    // Plays the editor's part: reports the waiting command as run, with its own id and script.
    // Tests call it so that the next script stands alone instead of being joined to the one still
    // waiting.
    void take() {
      if (page.command())
        page.clearCommand(QString::fromStdString(page.command()->id),
                          QString::fromStdString(page.command()->script));
    }
  };

 private slots:
  void scriptLiterals() {
    QCOMPARE(docs::js("plain"), std::string("\"plain\""));
    QCOMPARE(docs::js("say \"hi\""), std::string("\"say \\\"hi\\\"\""));
    QCOMPARE(docs::js("a\\b"), std::string("\"a\\\\b\""));
    QCOMPARE(docs::js("one\ntwo"), std::string("\"one\\ntwo\""));
    QCOMPARE(docs::setActiveScript("t\"1"),
             std::string("window.vuskEditor.setActive(\"t\\\"1\", true)"));
    // Each literal reads back as the text it was made from.
    for (const std::string t : {"say \"hi\"", "a\\b", "one\ntwo", "tab\there"}) {
      // Wrapped in an array because a JSON document is parsed here from an array or object, not
      // from a bare string.
      const QJsonDocument back =
          QJsonDocument::fromJson(QByteArray::fromStdString("[" + docs::js(t) + "]"));
      QCOMPARE(back.array().at(0).toString().toStdString(), t);
    }
  }

  void scriptsQueueAsOne() {
    Screen s;
    s.page.forget("a");
    // Kept to show that joining a second script gives the command a new id. Otherwise a report for
    // the first script alone would clear the joined command, and the second script would never
    // run.
    const std::string first = s.page.command()->id;
    s.page.forget("b");
    QCOMPARE(script(s.page), std::string("window.vuskEditor.forgetThread(\"a\"); "
                                         "window.vuskEditor.forgetThread(\"b\")"));
    QVERIFY(s.page.command()->id != first);
    // A stale clear leaves the waiting command; the right one clears it.
    s.page.clearCommand(QString::fromStdString(first), "window.vuskEditor.forgetThread(\"a\")");
    QVERIFY(s.page.command());
    s.take();
    QVERIFY(!s.page.command());
    // The same script twice in a row is two commands.
    s.page.forget("a");
    const auto one = *s.page.command();
    s.take();
    s.page.forget("a");
    QCOMPARE(s.page.command()->script, one.script);
    // Equal scripts but unequal commands: if the two compared equal, whoever watches for a change
    // of command would miss the second one.
    QVERIFY(!(*s.page.command() == one));
  }

  void commentEvents() {
    Screen s;
    // The editor's report of the order is stored and nothing more: no script goes back and the
    // pane stays shut.
    s.page.threadsOrdered({"t2", "t1"});
    QCOMPARE(s.page.threadOrder(), (std::vector<std::string>{"t2", "t1"}));
    QVERIFY(!s.page.command());
    QVERIFY(!s.page.commentsOpen());

    s.page.newComment("d1", "quoted");
    QCOMPARE(s.page.draft()->id, std::string("d1"));
    QVERIFY(s.page.commentsOpen());
    QVERIFY(!s.page.activeThread());
    QVERIFY(!s.page.command());  // nothing was active

    // The same id again: the quote is replaced, nothing cancelled.
    s.page.newComment("d1", "longer quote");
    QCOMPARE(s.page.draft()->quote, std::string("longer quote"));
    QVERIFY(!s.page.command());

    // Another selection: the old draft is cancelled in the editor first.
    s.page.newComment("d2", "other");
    QCOMPARE(script(s.page), std::string("window.vuskEditor.cancelDraft(\"d1\")"));
    QCOMPARE(s.page.draft()->id, std::string("d2"));
    s.take();

    // Opening a thread drops the draft without a script.
    s.page.openThread("t1");
    // This time no cancelDraft is expected: the event comes from the editor, unlike pick, which
    // starts in the pane and has to tell the editor.
    QVERIFY(!s.page.draft());
    QCOMPARE(*s.page.activeThread(), std::string("t1"));
    QVERIFY(!s.page.command());

    // A new draft while a thread is active clears it, and the editor hears of it.
    s.page.newComment("d3", "q");
    // No cancelDraft is joined in front, since opening t1 had already dropped d2.
    QCOMPARE(script(s.page), std::string("window.vuskEditor.setActive(null)"));
    QVERIFY(!s.page.activeThread());
  }

  void pickAndCloseWhileDrafting() {
    Screen s;
    s.page.newComment("d1", "q");
    s.page.pick("t1");
    // Both steps travel in one command, the cancel first, so the editor has let go of the draft
    // before it is told which thread is active.
    QCOMPARE(script(s.page), std::string("window.vuskEditor.cancelDraft(\"d1\"); "
                                         "window.vuskEditor.setActive(\"t1\", true)"));
    QVERIFY(!s.page.draft());
    QCOMPARE(*s.page.activeThread(), std::string("t1"));
    s.take();

    s.page.newComment("d2", "q");  // clears t1
    s.take();
    // Drops d2 without a script, so the following draft has just the active thread to clear.
    s.page.openThread("t1");
    s.page.newComment("d3", "q");
    s.take();
    s.page.pick("t1");
    s.take();
    s.page.newComment("d4", "q");
    s.take();
    // The comments button while open, drafting: the draft is cancelled, the pane closes.
    s.page.toggleComments();
    // No setActive(null) here: beginning d4 had already cleared the active thread, so the draft is
    // all there is to undo.
    QCOMPARE(script(s.page), std::string("window.vuskEditor.cancelDraft(\"d4\")"));
    QVERIFY(!s.page.commentsOpen());
    s.take();

    // Closing with a thread active sends the null setActive as well.
    s.page.toggleComments();
    QVERIFY(s.page.commentsOpen());
    s.page.newComment("d5", "q");
    // Picking t2 cancels d5 and makes t2 active. Both scripts are taken before closing, so that
    // the null setActive is seen by itself.
    s.page.pick("t2");
    s.take();
    s.page.close();
    QCOMPARE(script(s.page), std::string("window.vuskEditor.setActive(null)"));
    QVERIFY(!s.page.commentsOpen());
  }

  void cancelAndForget() {
    Screen s;
    s.page.newComment("d1", "q");
    s.page.cancel("other");  // not the draft: the script goes, the draft stays
    QCOMPARE(script(s.page), std::string("window.vuskEditor.cancelDraft(\"other\")"));
    QVERIFY(s.page.draft());
    s.take();
    s.page.cancel("d1");
    QVERIFY(!s.page.draft());
    s.take();
    s.page.openThread("t1");
    s.page.forget("t1");
    QCOMPARE(script(s.page), std::string("window.vuskEditor.forgetThread(\"t1\")"));
    // Forgetting removes the thread from the editor but leaves the screen's active thread alone.
    // Clearing that as well is the work of threadDeleted.
    QCOMPARE(*s.page.activeThread(), std::string("t1"));
  }

  // A draft sent while another selection began a new one keeps the new one with its text.
  void sentDraftLeavesANewerOne() {
    Screen s;
    s.page.newComment("d1", "first");
    s.page.newComment("d2", "second");
    // Matched by id: d1 is no longer the draft, so its late success must not throw away what is
    // being written in d2.
    s.page.draftSent("d1");
    QCOMPARE(s.page.draft()->id, std::string("d2"));
    QCOMPARE(s.page.draft()->quote, std::string("second"));
    s.page.draftSent("d2");
    QVERIFY(!s.page.draft());
  }

  // A thread leaves the editor's highlight only once its deletion is done.
  void deletedThreadIsForgotten() {
    Screen s;
    s.page.openThread("t1");
    // Deleting some other thread leaves the active one as it is. The script this queues is taken,
    // so the next comparison sees the second deletion alone.
    s.page.threadDeleted("t2");
    QCOMPARE(*s.page.activeThread(), std::string("t1"));
    s.take();
    s.page.threadDeleted("t1");
    QVERIFY(!s.page.activeThread());
    QCOMPARE(script(s.page), std::string("window.vuskEditor.forgetThread(\"t1\"); "
                                         "window.vuskEditor.setActive(null)"));
  }

  void pendingThreadWaitsForItsPage() {
    Screen s;
    s.m.setSelection(Destination::page("other"));
    // The focus names a thread on p1 while another page is selected, so it is kept as pending in
    // DocsState until p1 is selected.
    s.m.focus({Focus::Kind::pageThread, "t9", "p1"});
    QCOMPARE(*s.d.pendingDocThread(), std::string("t9"));
    QVERIFY(!s.page.commentsOpen());
    s.m.setSelection(Destination::page("p1"));
    QVERIFY(!s.d.pendingDocThread());
    QVERIFY(s.page.commentsOpen());
    QCOMPARE(*s.page.activeThread(), std::string("t9"));
    // The pane and the active thread change at once, but the script follows later through the
    // event loop, hence the check for none now and the wait of up to two seconds below.
    QVERIFY(!s.page.command());
    QTRY_COMPARE_WITH_TIMEOUT(script(s.page),
                              std::string("window.vuskEditor.setActive(\"t9\", true)"), 2000);
  }

  void pageChangeDropsTheScreensState() {
    Screen s;
    s.page.openThread("t1");
    s.page.newComment("d1", "q");
    s.page.setShowResolved(true);
    s.take();
    // Opened on top of the draft so that a single change of page has to drop history, draft and
    // any waiting command together. The open pane and the resolved switch are the reader's
    // settings and stay.
    s.page.openHistory();
    s.page.setPageId("p2");
    QVERIFY(!s.page.history());
    QVERIFY(!s.page.draft());
    QVERIFY(s.page.commentsOpen());
    QVERIFY(s.page.showResolved());
    QVERIFY(!s.page.command());
  }

  void defaultSelection() {
    QVERIFY(!docs::defaultSelection({}));
    QCOMPARE(*docs::defaultSelection({version("v1")}), std::string("v1"));
    // The second of several, since the first is the current version. With a single version there
    // is no second, and the first is selected.
    QCOMPARE(*docs::defaultSelection({version("v1"), version("v2"), version("v3")}),
             std::string("v2"));
  }

  void historyPreviewsAndFetchesOnce() {
    Screen s;
    s.fake.list = {version("v1"), version("v2"), version("v3")};
    s.fake.states = {{"v1", "one"}, {"v2", "two\x01"}, {"v3", ""}};
    s.page.openHistory();
    QVERIFY(s.page.history());
    // Two reads lie behind this script: v2, selected by default, and v3 as the state before it.
    // The answers pass through the event loop, so the script is polled for.
    QTRY_COMPARE(script(s.page), preview("two\x01", true, std::string("")));
    QCOMPARE(*s.page.history()->selected(), std::string("v2"));
    QCOMPARE(s.fake.listReads, 1);
    const QJsonObject p = payloadOf(script(s.page));
    // An earlier version exists, so the key must be there whatever its state holds. It is left out
    // when there is no earlier version or its read failed.
    QVERIFY(p.contains("before"));

    // The oldest version has nothing before it.
    s.page.pickVersion("v3");
    // Nothing was taken since the first preview, yet the script is this preview alone: a new
    // preview replaces the waiting one, where comment scripts would be joined.
    QTRY_COMPARE(script(s.page), preview("", true, std::nullopt));

    // The switch: changes off, the state before still sent, nothing fetched again.
    s.page.pickVersion("v2");
    QTRY_COMPARE(script(s.page), preview("two\x01", true, std::string("")));
    s.page.history()->setShowChanges(false);
    QTRY_COMPARE(script(s.page), preview("two\x01", false, std::string("")));
    QCOMPARE(s.fake.reads["v2"], 1);
    // Read once as the state before v2 and then reused when v3 itself was picked, so both uses
    // share one cache.
    QCOMPARE(s.fake.reads["v3"], 1);

    // Restore with the state cached: the history closes and the editor restores it.
    s.page.restore();
    QTRY_VERIFY(!s.page.history());
    // The restore stands alone too; the preview still waiting from the switch must not run along
    // with it.
    QCOMPARE(script(s.page), docs::restoreScript(b64("two\x01")));
    QCOMPARE(s.fake.reads["v2"], 1);

    // Reopening reads the list and the states again and selects by the rule again.
    s.page.openHistory();
    QTRY_COMPARE(script(s.page), preview("two\x01", true, std::string("")));
    QCOMPARE(s.fake.listReads, 2);
    // Read a second time: the kept states belong to one opening of the history and go when it
    // closes.
    QCOMPARE(s.fake.reads["v2"], 2);

    s.page.back();
    QVERIFY(!s.page.history());
    QCOMPARE(script(s.page), std::string("window.vuskEditor.hideVersion()"));
  }

  void historyOfOneOrNone() {
    Screen s;
    s.fake.list = {version("v1")};
    s.fake.states = {{"v1", "one"}};
    s.page.openHistory();
    QTRY_COMPARE(script(s.page), preview("one", true, std::nullopt));
    QVERIFY(s.page.history()->pickedIsCurrent());
    s.page.back();
    // Takes the hideVersion that going back has queued, or the checks for no command below would
    // find it.
    s.take();

    s.fake.list = {};
    s.page.openHistory();
    // Waits on loading, as an empty history sends no script that could be polled for.
    QTRY_VERIFY(!s.page.history()->loading());
    QVERIFY(!s.page.history()->selected());
    QVERIFY(!s.page.history()->pickedIsCurrent());
    // That something doesn't happen can't be polled for. The short wait runs the event loop so
    // that an unwanted command would have time to appear.
    QTest::qWait(50);
    QVERIFY(!s.page.command());
    s.page.restore();  // nothing selected: nothing happens
    QTest::qWait(50);
    QVERIFY(s.page.history());
    QVERIFY(!s.page.command());
  }

  void historyFailures() {
    Screen s;
    // Lets the session's start-up finish and report its error, so that clearing it below holds and
    // the later checks for no message speak of the history alone.
    QTest::qWait(50);
    s.m.setErrorMessage(std::nullopt);  // the start-up's own, without a client
    s.fake.listFails = true;
    s.page.openHistory();
    QTRY_VERIFY(!s.page.history()->loading());
    QCOMPARE(*s.page.history()->failed(), std::string("Couldn't load the history."));
    // The failure is shown inside the history and is not raised as the session's message as well.
    QVERIFY(!s.m.errorMessage());
    s.page.back();
    s.take();

    // A failed state: no preview; the next pick reads it again.
    s.fake.listFails = false;
    s.fake.list = {version("v1"), version("v2")};
    s.fake.states = {{"v1", "one"}, {"v2", "two"}};
    s.fake.failing = {"v2"};
    s.page.openHistory();
    QTRY_COMPARE(s.fake.reads["v2"], 1);
    QTest::qWait(50);
    QVERIFY(!s.page.command());
    s.fake.failing.clear();
    // v2 is already selected, but picking it again still starts a read: a failed read is not kept
    // as a result. The count therefore goes from 1 to 2.
    s.page.pickVersion("v2");
    QTRY_COMPARE(script(s.page), preview("two", true, std::nullopt));
    QCOMPARE(s.fake.reads["v2"], 2);
    QVERIFY(!s.m.errorMessage());

    // The state before failing: the preview goes without it.
    s.page.back();
    s.take();
    s.fake.list = {version("v1"), version("v2"), version("v3")};
    s.fake.failing = {"v3"};
    s.page.openHistory();
    // v2 loads while v3, the state before it, fails. The preview is still worth showing, so it
    // goes without the comparison instead of being held back.
    QTRY_COMPARE(script(s.page), preview("two", true, std::nullopt));
    QVERIFY(!payloadOf(script(s.page)).contains("before"));
  }

  // Quick picks: the preview of the earlier pick arriving last is dropped.
  void latePreviewIsDropped() {
    Screen s;
    s.fake.list = {version("v1"), version("v2"), version("v3")};
    s.fake.states = {{"v1", "one"}, {"v2", "two"}, {"v3", "three"}};
    s.page.openHistory();
    QTRY_COMPARE(script(s.page), preview("two", true, std::string("three")));
    s.take();
    s.fake.hold = true;
    s.page.pickVersion("v1");  // reads v1 (v2 is kept)
    // One held read and not two: v1 is new, while v2, the state before it, is kept from the first
    // preview.
    QTRY_COMPARE(int(s.fake.held.size()), 1);
    s.page.pickVersion("v3");  // v3 is kept: its preview is ready at once
    QTRY_COMPARE(script(s.page), preview("three", true, std::nullopt));
    s.take();
    // The answer for v1 comes in after v3 was picked. It must be checked against the current
    // selection, or v1 would appear in the editor while v3 is marked in the list.
    s.fake.releaseFirst();
    QTest::qWait(50);
    QVERIFY(!s.page.command());
  }

  // A restore whose state arrives after another pick, or after the history closed, restores
  // nothing.
  void lateRestoreIsDropped() {
    Screen s;
    s.fake.list = {version("v1"), version("v2"), version("v3")};
    s.fake.states = {{"v1", "one"}, {"v2", "two"}, {"v3", "three"}};
    s.fake.hold = true;
    s.page.openHistory();
    // v3 is not asked for together with v2, or two reads would be held here.
    QTRY_COMPARE(int(s.fake.held.size()), 1);  // the preview's read of v2
    s.page.restore();                          // the restore's own read of v2
    // The restore doesn't join the preview's read that is still under way but starts another at
    // once, so the two answers can be released separately.
    QCOMPARE(int(s.fake.held.size()), 2);
    s.fake.hold = false;
    s.page.pickVersion("v1");
    // The held v2 has not answered and so is not kept yet. Picking v1 with hold off reads v2 anew,
    // which is how its state can appear here as the one before.
    QTRY_COMPARE(script(s.page), preview("one", true, std::string("two")));
    s.take();
    // The last held is the restore's read, the first the preview's. Both now concern v2 while v1
    // is selected, so neither may send a script or close the history.
    s.fake.releaseLast();
    s.fake.releaseFirst();
    QTest::qWait(50);
    QVERIFY(s.page.history());
    QVERIFY(!s.page.command());

    // Back and open again while the state loads: the old history's answer restores nothing.
    s.page.back();
    s.take();
    s.fake.hold = true;
    s.page.openHistory();
    QTRY_COMPARE(int(s.fake.held.size()), 1);
    s.page.restore();
    QCOMPARE(int(s.fake.held.size()), 2);
    s.page.back();
    s.take();
    s.page.openHistory();
    // Three held reads: the preview and the restore of the closed history, then the preview of the
    // new one. All are for v2, so the version id alone can't tell the old answers from the new.
    QTRY_COMPARE(int(s.fake.held.size()), 3);
    // Off before the release, so that the read of v3 that follows an answer for v2 is answered at
    // once and the loop comes to an end.
    s.fake.hold = false;
    while (!s.fake.held.empty()) s.fake.releaseFirst();
    QTRY_COMPARE(script(s.page), preview("two", true, std::string("three")));
    QTest::qWait(50);
    QVERIFY(s.page.history());
    // Compared again after the wait: had the old restore gone through, its script would have taken
    // the preview's place and the history would be closed.
    QCOMPARE(script(s.page), preview("two", true, std::string("three")));
  }

  void crumbs() {
    using docs::PageCrumb;
    using docs::pageCrumbs;
    DocPage page;
    page.id = "p1";
    page.title = "Notes";
    // A crumb holds an id, a title and a colour. "Docs" and the page's own crumb carry no id; the
    // ancestors do.
    const PageCrumb docsCrumb{std::nullopt, "Docs", std::nullopt};
    const PageCrumb own{std::nullopt, "Notes", std::nullopt};
    // Missing, or another page open: "Docs" alone, nothing in a project.
    QCOMPARE(pageCrumbs(std::nullopt, "p1", false), std::vector<PageCrumb>{docsCrumb});
    QVERIFY(pageCrumbs(std::nullopt, "p1", true).empty());
    // The page at hand is still p1 while p2 is asked for. It is treated as missing, so the old
    // title doesn't show under the new page.
    QCOMPARE(pageCrumbs(page, "p2", false), std::vector<PageCrumb>{docsCrumb});
    // No ancestors: "Docs" and the page; in a project, the page alone.
    QCOMPARE(pageCrumbs(page, "p1", false), (std::vector<PageCrumb>{docsCrumb, own}));
    page.crumbs = {DocCrumb{"home", "Apollo", std::string("#FF0000")}};
    // Inside a project both "Docs" and the first ancestor fall away. With "home" as the sole
    // ancestor, the page itself is all that remains.
    QCOMPARE(pageCrumbs(page, "p1", true), std::vector<PageCrumb>{own});
    page.crumbs.push_back(DocCrumb{"f1", "Specs", std::nullopt});
    // Outside a project, once there are ancestors, the first of them stands where "Docs" stood.
    QCOMPARE(pageCrumbs(page, "p1", false),
             (std::vector<PageCrumb>{{std::string("home"), "Apollo", std::string("#FF0000")},
                                     {std::string("f1"), "Specs", std::nullopt},
                                     own}));
    QCOMPARE(pageCrumbs(page, "p1", true),
             (std::vector<PageCrumb>{{std::string("f1"), "Specs", std::nullopt}, own}));
  }

  void crumbClicks() {
    Screen s;
    DocsTree docs;
    docs.tree = {test::node("f0", 0, {}, true), test::node("f1", 1, "f0", true),
                 test::node("pg", 2, "f1")};
    s.d.setDocs(docs);
    s.m.setSelection(Destination::page("p1"));
    s.page.crumbTapped("f1");
    // Tapping a folder opens it and the folder above it, since f1 would stay out of sight in a
    // closed f0. The selected page doesn't change.
    QCOMPARE(s.d.openFolders(), (std::set<std::string>{"f0", "f1"}));
    QCOMPARE(*s.m.selection(), Destination::page("p1"));
    s.page.crumbTapped("pg");
    QCOMPARE(*s.m.selection(), Destination::page("pg"));
    // An id that isn't in the tree is treated as a page and selected, not ignored.
    s.page.crumbTapped("gone");
    QCOMPARE(*s.m.selection(), Destination::page("gone"));
  }

  void openThreads() {
    CommentThread open;
    open.id = "a";
    CommentThread done = open;
    done.id = "b";
    done.resolved = true;
    QCOMPARE(docs::openThreadCount({}), 0);
    QCOMPARE(docs::openThreadCount({done}), 0);
    QCOMPARE(docs::openThreadCount({open, done, open}), 2);
  }

  void shareAccess() {
    // One page is changed step by step through the whole test, so each check depends on the fields
    // set before it; moving a block changes what is tested.
    DocPage page;
    page.id = "p1";
    QCOMPARE(docs::docAccess(page), QString("everyone in the workspace can see this page"));
    QVERIFY(!docs::shareLocked(page));
    page.restricted = true;
    page.sharedWith = {"me"};
    QCOMPARE(docs::docAccess(page), QString("only you can see this page"));
    page.sharedWith = {"me", "a", "b"};
    QCOMPARE(docs::docAccess(page), QString("3 people can see this page"));
    QVERIFY(docs::shareLocked(page));
    page.projectMemberIds = {"me"};
    page.projectName = "Apollo";
    // The restriction outweighs the project: the text counts the three in sharedWith and doesn't
    // name the project's members.
    QCOMPARE(docs::docAccess(page), QString("3 people can see this page"));
    page.restricted = false;
    QCOMPARE(docs::docAccess(page), QString("the members of Apollo can see this page"));
    page.projectName.reset();
    // Without a project name the text falls back to the whole workspace, but the page stays
    // locked, as the lock goes by the member ids.
    QCOMPARE(docs::docAccess(page), QString("everyone in the workspace can see this page"));
    QVERIFY(docs::shareLocked(page));
    page.restricted = true;
    page.privateParentId = "pp";
    page.privateParentTitle = "Plans";
    // A private parent outweighs the page's own list: sharedWith still has three people, yet the
    // text names the parent.
    QCOMPARE(docs::docAccess(page), QString::fromUtf8("private, like \u201CPlans\u201D"));
    QCOMPARE(docs::docAccessHelp(page), QString::fromUtf8("Private, like \u201CPlans\u201D"));
    page.restricted = false;
    page.projectMemberIds.clear();
    // Neither restricted nor in a project any more: the private parent by itself keeps sharing
    // locked.
    QVERIFY(docs::shareLocked(page));
  }

  void threadOrder() {
    using docs::visibleThreads;
    const std::vector<CommentThread> threads = {
        commentThread("a", 30),      commentThread("b", 10), commentThread("c", 20),
        commentThread("r", 5, true), commentThread("x", 10), commentThread("none", 0, false, {})};
    // Known ids by their first place; the unknown last, by first comment's time; ties as given.
    QCOMPARE(ids(visibleThreads(threads, {"c", "a", "c"}, false, std::nullopt)),
             (std::vector<std::string>{"c", "a", "none", "b", "x"}));
    QCOMPARE(ids(visibleThreads(threads, {}, false, std::nullopt)),
             (std::vector<std::string>{"none", "b", "x", "c", "a"}));
    // Resolved threads: when shown, or when active.
    QCOMPARE(ids(visibleThreads(threads, {"r"}, true, std::nullopt)).front(), std::string("r"));
    // Resolved threads are switched off here, but r is the active one and must stay visible.
    QCOMPARE(ids(visibleThreads(threads, {"r"}, false, std::string("r"))).front(),
             std::string("r"));
    QCOMPARE(visibleThreads(threads, {}, false, std::nullopt).size(), std::size_t{5});
  }

  void repliesAndDeleteTexts() {
    // The first comment is the thread's own text and not a reply, so a single comment counts as
    // none.
    QVERIFY(docs::repliesText(commentThread("one", 0)).isEmpty());
    QVERIFY(docs::replyAuthors(commentThread("one", 0)).isEmpty());
    const auto two = commentThread("t", 0, false, {"Ann", "Bo", "Bo"});
    QCOMPARE(docs::repliesText(two), QString("2 replies"));
    QCOMPARE(docs::replyAuthors(two), QStringList{"Bo"});
    QCOMPARE(docs::repliesText(commentThread("t", 0, false, {"Ann", "Cy"})), QString("1 reply"));
    // The replies are by Cy, Ann and Cy. Names are given once, by first reply, and Ann is listed
    // because she also answered in her own thread.
    QCOMPARE(docs::replyAuthors(commentThread("t", 0, false, {"Ann", "Cy", "Ann", "Cy"})),
             (QStringList{"Cy", "Ann"}));
    QCOMPARE(docs::deleteCommentMessage(true),
             QString("It's removed for everyone, with its replies, and its highlight goes. "
                     "This can't be undone."));
    QCOMPARE(docs::deleteCommentMessage(false),
             QString("It's removed for everyone. This can't be undone."));
  }

  void presence() {
    const QVariantList people = {
        QVariantMap{{"id", "1"}, {"name", "Ann"}, {"color", "#FF0000"}},
        QVariantMap{{"id", "2"}, {"name", "Bo"}},
        QVariantMap{{"id", 3}, {"name", "Numbered"}},
        QVariantMap{{"id", "4"}, {"name", "Cy"}, {"color", 7}},
        QString("not a map"),
        QVariantMap{{"id", "5"}, {"name", "Di"}},
        QVariantMap{{"id", "6"}, {"name", "Ed"}},
    };
    const auto list = docs::editorPeople(people);
    // Seven entries, two dropped: the one whose id is a number and the one that isn't a map. A
    // missing colour or one of the wrong type doesn't drop the person but gives the default
    // colour.
    QCOMPARE(list.size(), std::size_t{5});
    QCOMPARE(list[0].color, std::string("#FF0000"));
    QCOMPARE(list[1].color, std::string("#5B7FE0"));
    QCOMPARE(list[2].name, std::string("Cy"));
    QCOMPARE(list[2].color, std::string("#5B7FE0"));
    QCOMPARE(docs::presenceCount(list), QString("5 editing"));
    QCOMPARE(docs::presenceLabel(list), QString("Ann, Bo, Cy, Di, Ed editing"));
    QVERIFY(docs::editorPeople(QVariant(QString("x"))).empty());

    // The header's avatars: the first four, each a whole first character, upper-cased.
    Screen s;
    s.page.setEditors({{"1", "ann", "#FF0000"},
                       {"2", "\u00e9mile", "#00FF00"},
                       {"3", "\U0001F600 Smiles", "#0000FF"},
                       {"4", "Di", "#111111"},
                       {"5", "Ed", "#222222"}});
    const QVariantList avatars = s.page.presenceAvatars();
    QCOMPARE(avatars.size(), 4);
    QStringList initials;
    for (const auto& a : avatars) initials << a.toMap().value("initial").toString();
    // The emoji takes two UTF-16 units, so cutting at the first QChar would leave half a
    // character. The accented letter shows that upper-casing isn't limited to ASCII.
    QCOMPARE(initials,
             (QStringList{"A", QString::fromUtf8("\u00c9"), QString::fromUtf8("\U0001F600"), "D"}));
    QCOMPARE(avatars[1].toMap().value("color").toString(), QString("#00FF00"));
    // The avatars stop at four, but the count still speaks of all five.
    QCOMPARE(s.page.presenceCountText(), QString("5 editing"));
  }

  void authorLines() {
    using docs::authorLine;
    QCOMPARE(authorLine(version("v", {}), true), QString("Before version history"));
    QCOMPARE(authorLine(version("v", {}), false), QString("Before version history"));
    QCOMPARE(authorLine(version("v", {"Ann", "Bo"}), true), QString("Ann, Bo"));
    // The flag chooses between the full list of names and the short line: first name, number of
    // the rest, then the summary. Five authors give "A and 4 more".
    QCOMPARE(authorLine(version("v", {"Ann", "Bo"}), false), QString("Ann and 1 more edited"));
    QCOMPARE(authorLine(version("v", {"Ann"}), false), QString("Ann edited"));
    QCOMPARE(authorLine(version("v", {"A", "B", "C", "D", "E"}, "renamed"), false),
             QString("A and 4 more renamed"));
  }

  // The catalogue text the editor host sends reads back as the catalogue's JSON objects, over
  // texts that need escaping and every optional key.
  void catalogueTextReadsAsItsObjects() {
    using refs::RefKind;
    const auto item = [](RefKind kind, QString id, QString label, QString sub = {}) {
      richtext::RefItem r;
      r.kind = kind;
      r.id = std::move(id);
      r.label = std::move(label);
      r.sub = std::move(sub);
      return r;
    };
    std::vector<richtext::RefItem> items{
        item(RefKind::person, "p1", "Ada \"the\" Countess", "You"),
        item(RefKind::page, "g1", "Back\\slash / and\nbreak\ttab\x01\x1f", ""),
        item(RefKind::page, "g2", QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x93\x84")),
        item(RefKind::channel, "c1", "general"),
        item(RefKind::channel, "c2", "secret"),
        item(RefKind::task, "t1", "Fix the gear", "Engine"),
        item(RefKind::project, "pr1", "Engine")};
    items[0].color = QString("#5B7FE0");
    items[4].isPrivate = true;
    items[5].ident = "ENG-1";
    items[5].state =
        WorkflowStateRecord{"s", "In \"review\"", StateKindRecord::started, "#F2C94C", 1.0 / 3.0};
    items[6].state = WorkflowStateRecord{"d", "Done", StateKindRecord::completed, "#00AA00", 1.0};
    for (const auto& list : {std::vector<richtext::RefItem>{}, items}) {
      const QByteArray text = DocsState::editorCatalogText(list);
      QJsonParseError error{};
      const QJsonDocument read = QJsonDocument::fromJson(text, &error);
      QCOMPARE(error.error, QJsonParseError::NoError);
      // Compared as parsed values, so key order and the style of escaping are free. The empty list
      // is tried too and has to read as an empty array.
      QCOMPARE(read.array(), DocsState::editorCatalogJson(list));
    }
    // One of the labels contains a line break, so this also shows that it is written escaped and
    // the text stays on one line.
    QVERIFY(!DocsState::editorCatalogText(items).contains('\n'));
  }

  void dayGroupsAndStamps() {
    const kit::Days d = berlin();
    const QDate today(2026, 3, 4);
    const auto v = [&](std::string id, QDate day, QTime t = QTime(9, 0)) {
      return version(std::move(id), {"Ann"}, "edited", at(d, day, t));
    };
    QCOMPARE(docs::dayLabel(at(d, today, QTime(0, 1)), d), QString("Today"));
    // Calendar days count, not spans of 24 hours: 23:59 is about twelve hours before the fixed
    // noon and still "Yesterday".
    QCOMPARE(docs::dayLabel(at(d, today.addDays(-1), QTime(23, 59)), d), QString("Yesterday"));
    QCOMPARE(docs::dayLabel(at(d, QDate(2026, 1, 5), QTime(9, 0)), d), QString("Jan 5"));
    // Just 364 days back, yet the year is shown, because it differs from the current one. January
    // 5 of the same year goes without.
    QCOMPARE(docs::dayLabel(at(d, QDate(2025, 3, 5), QTime(9, 0)), d), QString("Mar 5, 2025"));
    // The zone decides the day: 23:30 UTC on the 2nd is already the 3rd in Berlin.
    QCOMPARE(
        docs::dayLabel(
            QDateTime(QDate(2026, 3, 2), QTime(23, 30), QTimeZone::utc()).toSecsSinceEpoch(), d),
        QString("Yesterday"));
    QCOMPARE(docs::stamp(at(d, today.addDays(-1), QTime(15, 45)), d),
             QString("Yesterday ") + d.clock(15 * 60 + 45));
    QVERIFY(d.clock(15 * 60 + 45).startsWith("3:45"));

    const auto groups = docs::dayGroups({v("a", today), v("b", today), v("c", today.addDays(-1)),
                                         v("d", today), v("e", QDate(2025, 6, 1))},
                                        d);
    // Neighbours with the same label are joined: a and b, then c, then d, then e. The list isn't
    // sorted or merged across a gap, so its order decides the groups.
    QCOMPARE(groups.size(), std::size_t{4});
    QCOMPARE(groups[0].first, QString("Today"));
    QCOMPARE(groups[0].second.size(), std::size_t{2});
    QCOMPARE(groups[1].first, QString("Yesterday"));
    QCOMPARE(groups[2].first, QString("Today"));  // not adjacent: a group of its own
    QCOMPARE(groups[3].first, QString("Jun 1, 2025"));
  }
};

VUSK_QT_TEST_GUILESS(DocPageTest)
#include "page_test.moc"
