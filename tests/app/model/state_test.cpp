// The session core without a server: routing values, preferences, the assignment rules, navigation
// and history, and the texts the model makes.

#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>
#include <unordered_set>

#include "app/kit/LayoutScale.h"
#include "app/kit/Theme.h"
#include "app/model/FeatureState.h"
#include "app/model/FollowState.h"
#include "app/model/Gadgets.h"
#include "app/model/HandOut.h"
#include "app/model/MemberNames.h"
#include "app/plugins.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::test::modelEnv;
using vusk::test::nav;
using vusk::test::node;

Q_DECLARE_METATYPE(std::string)

namespace {

// A row of two fields, each its own role.
struct Cell {
  std::string id;
  int a = 0;
  int b = 0;
  bool operator==(const Cell&) const = default;
};

// The same row keyed without a string made for it: a prefix and the id as the record holds it.
struct RefCell : Cell {
  bool operator==(const RefCell&) const = default;
};

}  // namespace

template <>
struct vusk::app::RowTraits<RefCell> {
  static KeyRef key(const RefCell& c, std::size_t) { return {"k:", c.id}; }
  static std::span<const RowRole<RefCell>> roles() {
    static const RowRole<RefCell> list[] = {{"a", [](const RefCell& c) { return QVariant(c.a); }},
                                            {"b", [](const RefCell& c) { return QVariant(c.b); }}};
    return list;
  }
};

template <>
struct vusk::app::RowTraits<Cell> {
  static QString key(const Cell& c, std::size_t) { return QString::fromStdString(c.id); }
  static std::span<const RowRole<Cell>> roles() {
    static const RowRole<Cell> list[] = {{"a", [](const Cell& c) { return QVariant(c.a); }},
                                         {"b", [](const Cell& c) { return QVariant(c.b); }}};
    return list;
  }
};

namespace {

// "x" is row x; "x*" has another a, "x+" another b.
std::vector<Cell> cells(const QString& rows) {
  std::vector<Cell> out;
  for (const QString& r : rows.split(' ', Qt::SkipEmptyParts))
    out.push_back({QString(r).remove('*').remove('+').toStdString(), r.contains('*') ? 1 : 0,
                   r.contains('+') ? 1 : 0});
  return out;
}

// A feature state with a signal of its own, made and dropped as a test likes.
class PingState : public FeatureState {
  Q_OBJECT

 public:
  explicit PingState(SessionCore& model) : FeatureState(model, StateKey::people) { join(); }
  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&, const std::optional<Destination>&) override {}

 Q_SIGNALS:
  void ping();
  void pong();
};

// Another kind of state, whose coming and going a follower of PingState does not hear of.
class OtherState : public FeatureState {
  Q_OBJECT

 public:
  explicit OtherState(SessionCore& model) : FeatureState(model, StateKey::calls) { join(); }
  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&, const std::optional<Destination>&) override {}
};

// What follows a state: it reads again when told.
class Follower : public QObject {
  Q_OBJECT

 public:
  void readAgain() { ++reads; }
  int reads = 0;
};

// Reads every role of every row, as a view showing them all does: a list announces changes only
// of rows something has read.
void readAll(const QAbstractItemModel& m) {
  for (int r = 0; r < m.rowCount(); ++r)
    for (int role : m.roleNames().keys()) (void)m.data(m.index(r, 0), role);
}

}  // namespace

// One case of the keyed list's diff table, for rows of type T.
template <class T>
void keyedListDiffsOf() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(int, inserts);
  QFETCH(int, removes);
  QFETCH(int, moves);
  QFETCH(QStringList, changed);
  const auto rows = [](const QString& text) {
    std::vector<T> out;
    for (const Cell& c : cells(text)) out.push_back(T{c});
    return out;
  };
  const auto list = KeyedList::of<T>();
  QAbstractItemModelTester tester(list.get(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  list->assign(rows(before));
  readAll(*list);
  QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(list.get(), &QAbstractItemModel::rowsMoved);
  QStringList redrawn;
  QObject::connect(list.get(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                     QCOMPARE(from, to);
                     for (int role : roles)
                       redrawn << QString::number(from.row()) + ':' + list->roleNames()[role];
                   });
  list->assign(rows(after));
  const auto want = rows(after);
  QCOMPARE(list->count(), static_cast<int>(want.size()));
  for (int i = 0; i < list->count(); ++i) {
    const T& w = want[static_cast<std::size_t>(i)];
    QCOMPARE(list->template record<T>(i), w);
    QCOMPARE(list->data(list->index(i), KeyedList::FirstRole).toInt(), w.a);
    QCOMPARE(list->data(list->index(i), KeyedList::FirstRole + 1).toInt(), w.b);
  }
  QCOMPARE(reset.count(), 0);
  QCOMPARE(inserted.count(), inserts);
  QCOMPARE(removed.count(), removes);
  QCOMPARE(moved.count(), moves);
  redrawn.sort();
  QCOMPARE(redrawn, changed);
  // The same value again changes nothing.
  const int announced = inserted.count() + removed.count() + moved.count();
  list->assign(rows(after));
  QCOMPARE(inserted.count() + removed.count() + moved.count(), announced);
}

class StateTest : public QObject {
  Q_OBJECT

 private slots:
  void caseTexts_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("layout");  // -1: no case
    QTest::newRow("board") << "board" << 1;
    QTest::newRow("list") << "list" << 0;
    QTest::newRow("capital") << "Board" << -1;
    QTest::newRow("leading blank") << " board" << -1;
    QTest::newRow("empty") << "" << -1;
  }
  void caseTexts() {
    QFETCH(QString, stored);
    QFETCH(int, layout);
    const auto parsed = fromText<IssueLayout>(stored.toStdString());
    QCOMPARE(parsed ? static_cast<int>(*parsed) : -1, layout);
    // Every named enum reads back its own texts.
    for (auto s : allCases<AppSpace>()) QCOMPARE(fromText<AppSpace>(text(s)), s);
    for (auto t : allCases<ProjectsTab>()) QCOMPARE(fromText<ProjectsTab>(text(t)), t);
    QVERIFY(!fromText<ProjectsTab>("complete"));
    QCOMPARE(text(AppSpace::people), std::string_view("people"));
  }

  // A member without a name of their own is called by their address, else "Someone".
  void memberNames() {
    struct Case {
      const char *name, *fullName, *email, *shortName, *display;
    };
    const Case cases[] = {
        {"Ada", "Ada Lovelace", "ada@x.test", "Ada", "Ada Lovelace"},
        {"Ada", "", "ada@x.test", "Ada", "Ada"},
        {"Ada", " \t", "", "Ada", "Ada"},
        {"", "", "new@x.test", "new@x.test", "new@x.test"},
        {" ", "", "new@x.test", "new@x.test", "new@x.test"},
        {"", "Grace Hopper", "g@x.test", "g@x.test", "Grace Hopper"},
        {"", "", "", "Someone", "Someone"},
        {"\u3000", "", " ", "Someone", "Someone"},
    };
    for (const Case& c : cases) {
      MemberRecord m;
      m.name = c.name;
      m.fullName = c.fullName;
      m.email = c.email;
      QCOMPARE(memberName(m), QString::fromUtf8(c.shortName));
      QCOMPARE(memberDisplayName(m), QString::fromUtf8(c.display));
    }
  }

  void destinationKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");  // -1: none
    QTest::addColumn<QString>("id");
    QTest::newRow("channel") << "channel:c1" << 5 << "c1";
    QTest::newRow("only the first colon splits") << "page:a:b" << 7 << "a:b";
    QTest::newRow("issue") << "issue:i" << 8 << "i";
    QTest::newRow("nothing after") << "page:" << -1 << "";
    QTest::newRow("nothing before") << ":x" << -1 << "";
    QTest::newRow("no colon") << "page" << -1 << "";
    QTest::newRow("other word") << "folder:x" << -1 << "";
  }
  void destinationKeys() {
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, id);
    const auto d = Destination::fromKey(key.toStdString());
    QCOMPARE(d ? static_cast<int>(d->kind) : -1, kind);
    if (d) {
      QCOMPARE(QString::fromStdString(d->id), id);
      QCOMPARE(d->key(), key.toStdString());
    }
  }

  // A new value is applied by rows: whatever the change, the list ends equal to it and no reset is
  // ever announced, so the views' other delegates stay.
  void recordListDiffs_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("rowSignals");  // inserts, removes, moves and changes announced
    QTest::newRow("one row changes")
        << QStringList{"a", "b", "c"} << QStringList{"a", "b*", "c"} << 1;
    QTest::newRow("same value") << QStringList{"a", "b"} << QStringList{"a", "b"} << 0;
    QTest::newRow("insert") << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << 1;
    QTest::newRow("remove") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 1;
    QTest::newRow("move") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 1;
    QTest::newRow("reverse") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"} << 2;
    QTest::newRow("from empty") << QStringList{} << QStringList{"a", "b"} << 1;
    QTest::newRow("to empty") << QStringList{"a", "b"} << QStringList{} << 2;
    QTest::newRow("repeated ids") << QStringList{"a", "a", "b"} << QStringList{"b", "a"} << 2;
  }
  void recordListDiffs() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, rowSignals);
    // "x*" is row x with another value.
    const auto nodes = [](const QStringList& rows) {
      std::vector<NavItem> out;
      for (const auto& r : rows) {
        const std::string id = QString(r).remove('*').toStdString();
        out.push_back(nav(id, r.endsWith('*') ? "changed" : id));
      }
      return out;
    };
    const auto owned = KeyedList::of<NavItem>();
    KeyedList& list = *owned;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.assign(nodes(before));
    readAll(list);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.assign(nodes(after));
    const auto want = nodes(after);
    QCOMPARE(list.count(), static_cast<int>(want.size()));
    for (int i = 0; i < list.count(); ++i)
      QCOMPARE(list.get(i).value<NavItemGadget>().value, want[static_cast<std::size_t>(i)]);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count() + removed.count() + moved.count() + changed.count(), rowSignals);
  }

  // One diff for every list: kept rows keep their place where they can (the fewest moves), a
  // repeated id is a row of its own, and a changed row names exactly the roles that changed.
  void keyedListDiffs_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QStringList>("changed");  // "row:role", in the final order
    QTest::newRow("same") << "a b c"
                          << "a b c" << 0 << 0 << 0 << QStringList{};
    QTest::newRow("one field") << "a b c"
                               << "a b* c" << 0 << 0 << 0 << QStringList{"1:a"};
    QTest::newRow("both fields") << "a b c"
                                 << "a b*+ c" << 0 << 0 << 0 << QStringList{"1:a", "1:b"};
    QTest::newRow("all changed") << "a b"
                                 << "a+ b*+" << 0 << 0 << 0 << QStringList{"0:b", "1:a", "1:b"};
    QTest::newRow("first to last") << "a b c d"
                                   << "b c d a" << 0 << 0 << 1 << QStringList{};
    QTest::newRow("last to first") << "a b c d"
                                   << "d a b c" << 0 << 0 << 1 << QStringList{};
    QTest::newRow("reverse") << "a b c"
                             << "c b a" << 0 << 0 << 2 << QStringList{};
    QTest::newRow("swap ends") << "a b c d e"
                               << "e b c d a" << 0 << 0 << 2 << QStringList{};
    QTest::newRow("moved and changed") << "a b c"
                                       << "c+ a b" << 0 << 0 << 1 << QStringList{"0:b"};
    QTest::newRow("insert and remove") << "a b c"
                                       << "a x c" << 1 << 1 << 0 << QStringList{};
    QTest::newRow("repeat dropped") << "a a b"
                                    << "b a" << 0 << 1 << 1 << QStringList{};
    QTest::newRow("repeat added") << "a b"
                                  << "a b a" << 1 << 0 << 0 << QStringList{};
    QTest::newRow("repeat changed") << "a a"
                                    << "a a*" << 0 << 0 << 0 << QStringList{"1:a"};
    // New rows side by side go in as one insertion.
    QTest::newRow("from empty") << ""
                                << "a b" << 1 << 0 << 0 << QStringList{};
    QTest::newRow("to empty") << "a b"
                              << "" << 0 << 2 << 0 << QStringList{};
    QTest::newRow("all new") << "a b"
                             << "c d" << 1 << 2 << 0 << QStringList{};
    QTest::newRow("new runs") << "a b"
                              << "x y a z b" << 2 << 0 << 0 << QStringList{};
    QTest::newRow("new beside a move") << "a b c"
                                       << "c n m a b" << 1 << 0 << 1 << QStringList{};
    QTest::newRow("one moved far") << "a b c d e f g h"
                                   << "a b d e f c g h" << 0 << 0 << 1 << QStringList{};
    QTest::newRow("keys not ASCII") << "ä b öö"
                                    << "b ä* öö x" << 1 << 0 << 1 << QStringList{"1:a"};
    QTest::newRow("repeat of a new key") << "a"
                                         << "x a x" << 2 << 0 << 0 << QStringList{};
  }
  void keyedListDiffs() {
    keyedListDiffsOf<Cell>();
    keyedListDiffsOf<RefCell>();
  }
  // A long list reaches its view a part at a time: the first rows at once (more when a screenful
  // is known), then some each step until all are out; after that a change goes out whole, and an
  // emptied list starts over.
  void handOutGivesRowsAPartAtATime() {
    const auto list = KeyedList::of<Cell>();
    HandOut out(3, 2);
    out.setSource(list.get());
    QAbstractItemModelTester tester(&out, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list->assign(cells("a b c d e f g h"));
    QCOMPARE(out.rowCount(), 3);
    out.setFirst(4);
    QCOMPARE(out.rowCount(), 4);
    QVERIFY(!out.settled());
    // The rest in steps of two, in order, each a frame's time after the last.
    QList<int> steps;
    QObject::connect(&out, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { steps << first << last; });
    QTRY_VERIFY(out.settled());
    QCOMPARE(steps, (QList<int>{4, 5, 6, 7}));
    QCOMPARE(out.rowCount(), 8);
    list->assign(cells("a b c d e f g h i j k"));
    QCOMPARE(out.rowCount(), 11);
    list->assign(std::vector<Cell>{});
    QCOMPARE(out.rowCount(), 0);
    list->assign(cells("a b c d e f g h"));
    QCOMPARE(out.rowCount(), 4);  // the screenful stands
    out.restart();
    QCOMPARE(out.rowCount(), 4);
    QTRY_VERIFY(out.settled());
    QCOMPARE(out.rowCount(), 8);
  }

  // Records cross as gadgets with one property per field, and come back from a gadget or a map of
  // some of their fields; a map naming no place, or a wrong type, is refused and changes nothing.
  void recordsCrossToQml() {
    NavItem item = nav("c1", "general");
    item.unread = 3;
    const QVariant v = toQml(item);
    const auto* meta = QMetaType(v.metaType()).metaObject();
    QVERIFY(meta);
    const auto read = [&](const char* name) {
      return meta->property(meta->indexOfProperty(name)).readOnGadget(v.constData());
    };
    QCOMPARE(read("title").toString(), QStringLiteral("general"));
    QCOMPARE(read("unread").toLongLong(), 3);
    QVERIFY(!read("color").isValid());

    NavItem back;
    QVERIFY(fromQml(v, back));
    QCOMPARE(back, item);
    QVERIFY(fromQml(QVariantMap{{"title", "random"}, {"muted", true}}, back));
    QCOMPARE(back.title, "random");
    QVERIFY(back.muted);
    QCOMPARE(back.id, "c1");
    QVERIFY(!fromQml(QVariantMap{{"unread", "many"}}, back));
    QVERIFY(!fromQml(QVariantMap{{"unread", -1}}, back));
    QCOMPARE(back.unread, 3u);

    Dest dest;
    Destination d;
    QVERIFY(fromQml(dest.channel("c9"), d));
    QCOMPARE(d, Destination::channel("c9"));
    QVERIFY(fromQml(QVariantMap{{"kind", 7}, {"id", "p1"}}, d));
    QCOMPARE(d, Destination::page("p1"));
    QVERIFY(!dest.fromKey("nothing:x").isValid());
    for (const auto& bad : {QVariantMap{{"kind", 99}}, QVariantMap{{"kind", 5}, {"id", ""}},
                            QVariantMap{{"kind", 0}, {"id", "x"}}})
      QVERIFY(!fromQml(bad, d));
    QCOMPARE(d, Destination::page("p1"));
  }

  void destinationEqualityAndHash() {
    const std::hash<Destination> h;
    QVERIFY(Destination::channel("x") != Destination::project("x"));
    QVERIFY(Destination::page("x") == Destination::page("x"));
    QCOMPARE(h(Destination::page("x")), h(Destination::page("x")));
    std::unordered_set<Destination> set{Destination::channel("x"), Destination::project("x"),
                                        Destination::trash(), Destination::myWork()};
    QCOMPARE(set.size(), std::size_t{4});
    QCOMPARE(static_cast<int>(Destination::Kind::trash), 9);
    QCOMPARE(static_cast<int>(Destination::Kind::myWork), 1);
    QVERIFY(!Destination::inbox().key());
  }

  void projectsFilterIsASet() {
    const ProjectsFilter a{{"x", "y"}, {"late"}};
    const ProjectsFilter b{{"y", "x"}, {"late"}};
    QVERIFY(a == b);
    QVERIFY(!(ProjectsFilter{} == ProjectsFilter{{"x"}, {}}));
  }

  void requestIds() {
    QCOMPARE((AppRequest{NewIssueContext{"p1", std::nullopt}}.id()), std::string("task-p1"));
    const QUuid u = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    QCOMPARE((AppRequest{EventContext{u, {}, 0, 0, false, {}}}.id()),
             std::string("event-0F8FAD5B-D9CB-469F-A165-70867728950E"));
    QCOMPARE(AppRequest{AppRequest::OutOfOffice{}}.id(), std::string("ooo"));
    // One project, one id whatever the column; every new event context is a request of its own.
    QCOMPARE((AppRequest{NewIssueContext{"p1", "s2"}}.id()),
             (AppRequest{NewIssueContext{"p1", std::nullopt}}.id()));
    QVERIFY((AppRequest{EventContext{QUuid::createUuid(), {}, 0, 0, false, {}}}.id()) !=
            (AppRequest{EventContext{QUuid::createUuid(), {}, 0, 0, false, {}}}.id()));
    const std::vector<std::pair<AppRequest, std::string>> fixed{
        {{QImage()}, "photo"},
        {{AppRequest::NewProject{}}, "project"},
        {{AppRequest::NewChannel{}}, "channel"},
        {{AppRequest::SetStatus{}}, "status"}};
    for (const auto& [request, id] : fixed) QCOMPARE(request.id(), id);
  }

  // The main screens show only with a session, a workspace, no onboarding route, no join code
  // and the workspace's setup finished (or never begun).
  void inAppGate() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    QSignalSpy changed(&m, &SessionCore::inAppChanged);
    SessionInfo session;
    session.userId = "u1";
    session.setups = {SetupRecord{.workspaceId = "w2", .step = 3}};
    m.setSession(session);
    QVERIFY(!m.inApp());  // no workspace
    m.setWorkspaceId("w1");
    QVERIFY(m.inApp());
    m.setRoute(OnboardingRoute::pick);
    QVERIFY(!m.inApp());
    m.setRoute(std::nullopt);
    m.setPendingJoinCode("code");
    QVERIFY(!m.inApp());
    m.setPendingJoinCode(std::nullopt);
    m.setWorkspaceId("w2");  // its setup is at a step
    QVERIFY(!m.inApp());
    session.setups.front().step = std::nullopt;
    m.setSession(session);
    QVERIFY(m.inApp());
    m.setSession(std::nullopt);
    QVERIFY(!m.inApp());
    QCOMPARE(changed.count(), 8);  // each flip once, nothing for the steps that kept it
  }

  void profileArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder");
    QTest::newRow("none") << QStringList{"vusk"} << "Vusk";
    QTest::newRow("named") << QStringList{"vusk", "--profile", "work"} << "Vusk-work";
    QTest::newRow("last") << QStringList{"vusk", "--profile"} << "Vusk";
    QTest::newRow("empty") << QStringList{"vusk", "--profile", ""} << "Vusk-";
    QTest::newRow("first counts") << QStringList{"vusk", "--profile", "a", "--profile", "b"}
                                  << "Vusk-a";
    QTest::newRow("whatever follows")
        << QStringList{"vusk", "--profile", "--profile"} << "Vusk---profile";
  }
  void profileArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    AppInfo info;
    info.profile = AppInfo::profileFrom(args);
    QCOMPARE(QString::fromStdString(info.dataFolderName()), folder);
  }

  void freshPreferences() {
    test::PrefsFolder prefs;
    SessionCore m(prefs.env());
    QCOMPARE(m.serverURL(), std::string(test::kHostedServer));
    QVERIFY(!m.personalThemeCode());
    QCOMPARE(m.textScale(), 1.0);
    QCOMPARE(m.appearance(), Appearance::light);
    // Reading never writes.
    QVERIFY(!prefs.stored("appearance"));
  }

  // The settings name the person's workspaces: a new file and one an older version left open
  // are both the owner's alone, in a folder only they open.
  void preferencesArePrivate() {
    QTemporaryDir dir;
    const auto mode = [](const QString& path) {
      struct stat info {};
      return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : -1u;
    };
    const QString fresh = dir.filePath("fresh/Vusk.conf");
    Prefs(fresh).setText("serverURL", "http://127.0.0.1:4000");
    QCOMPARE(mode(fresh), 0600u);
    QCOMPARE(mode(dir.filePath("fresh")), 0700u);
    const QString old = dir.filePath("Vusk.conf");
    {
      QFile f(old);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[General]\nserverURL=http://127.0.0.1:4000\n");
    }
    ::chmod(QFile::encodeName(old).constData(), 0644);
    Prefs prefs(old);
    QCOMPARE(prefs.text("serverURL"), std::optional<std::string>("http://127.0.0.1:4000"));
    prefs.setText("workspace.last", "w1");
    prefs.sync();
    QCOMPARE(mode(old), 0600u);
  }

  // Each start sets the last workspace and its recent screens to what they were: the file is
  // rewritten (and synced) only when a value changes.
  void settingTheStoredValueLeavesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vusk.conf");
    const auto inode = [&] {
      struct stat info {};
      return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    Prefs prefs(path);
    prefs.setText("workspace.last", "w1");
    prefs.setTexts("recent.w1", {"channel:a"});
    prefs.setFlag("sidebar.collapsed", false);
    prefs.sync();
    const auto written = inode();
    QVERIFY(written != 0);
    prefs.setText("workspace.last", "w1");
    prefs.setTexts("recent.w1", {"channel:a"});
    prefs.setFlag("sidebar.collapsed", false);
    prefs.remove("never.set");
    prefs.sync();
    QCOMPARE(inode(), written);
    // As the next start reads them back from the file.
    Prefs again(path);
    again.setText("workspace.last", "w1");
    again.setTexts("recent.w1", {"channel:a"});
    again.sync();
    QCOMPARE(inode(), written);
    prefs.setTexts("recent.w1", {"channel:a", "channel:b"});
    prefs.sync();
    QVERIFY(inode() != written);
    QCOMPARE(Prefs(path).texts("recent.w1"), (std::vector<std::string>{"channel:a", "channel:b"}));
  }

  void storedPreferences_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reads");
    QTest::newRow("appearance Dark") << "appearance"
                                     << "Dark"
                                     << "light";
    QTest::newRow("appearance system") << "appearance"
                                       << "system"
                                       << "system";
    QTest::newRow("scale 0") << "textScale"
                             << "0"
                             << "1";
    QTest::newRow("scale -1") << "textScale"
                              << "-1"
                              << "1";
    QTest::newRow("scale 0.5, under the text sizes") << "textScale"
                                                     << "0.5"
                                                     << "1";
    QTest::newRow("scale text") << "textScale"
                                << "big"
                                << "1";
    QTest::newRow("scale inf") << "textScale"
                               << "inf"
                               << "1";
    QTest::newRow("server empty") << "serverURL"
                                  << ""
                                  << "";
  }
  void storedPreferences() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, reads);
    test::PrefsFolder prefs;
    prefs.store(key.toStdString(), stored.toStdString());
    SessionCore m(prefs.env());
    const std::map<QString, std::function<std::string()>> read{
        {"appearance", [&] { return std::string(text(m.appearance())); }},
        {"textScale", [&] { return QString::number(m.textScale()).toStdString(); }},
        {"serverURL", [&] { return m.serverURL(); }},
    };
    QCOMPARE(QString::fromStdString(read.at(key)()), reads);
  }

  void preferencesAreWrittenOnEveryAssignment() {
    test::PrefsFolder prefs;
    SessionCore m(prefs.env());
    QSignalSpy appearance(&m, &SessionCore::appearanceChanged);
    m.setAppearance(Appearance::light);  // equal: stored again, nobody told
    QCOMPARE(appearance.count(), 0);
    QCOMPARE(prefs.stored("appearance"), std::string("light"));
    m.setPersonalThemeCode("not a theme");
    m.setTextScale(1.25);
    QCOMPARE(kit::LayoutScale::shared().value(), 1.25);
    m.setServerURL("https://example.test");
    SessionCore again(prefs.env());
    QCOMPARE(again.personalThemeCode(), std::string("not a theme"));
    QCOMPARE(again.textScale(), 1.25);
    QCOMPARE(again.serverURL(), std::string("https://example.test"));
    again.setPersonalThemeCode(std::nullopt);
    QVERIFY(!prefs.stored("theme.personalCode"));
  }

  void assignmentAnnouncements() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    QSignalSpy error(&m, &SessionCore::errorMessageChanged);
    QSignalSpy request(&m, &SessionCore::requestChanged);
    m.setErrorMessage("x");
    m.setErrorMessage("x");
    QCOMPARE(error.count(), 1);
    m.setRequest(AppRequest{AppRequest::NewChannel{}});
    m.setRequest(AppRequest{AppRequest::NewChannel{}});
    QCOMPARE(request.count(), 2);
  }

  void themeInForce() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    QSignalSpy theme(&m, &SessionCore::themeChanged);
    const auto standard = m.theme();
    QCOMPARE(standard, kit::Theme::standard());
    m.setPersonalThemeCode("not a theme");  // passed over
    QCOMPARE(m.theme(), standard);
    QCOMPARE(theme.count(), 0);
    m.setAppearance(Appearance::dark);
    QVERIFY(m.theme().isDark());
    QCOMPARE(m.theme(), kit::Theme(*themeDark(standard.code().toStdString())));
    QCOMPARE(theme.count(), 1);
    const auto presets = themePresets();
    m.setAppearance(Appearance::light);
    m.setPersonalThemeCode(presets.back().code);
    m.setThemeDraft("also not a theme");  // the personal theme stays in force
    QCOMPARE(m.theme().code().toStdString(), presets.back().code);
    m.setThemeDraft(presets.at(1).code);
    QCOMPARE(m.theme().code().toStdString(), presets.at(1).code);
  }

  void errorTexts_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server") << 0
                            << "VuskCore.CoreError.Server(status: 404, message: \"a\\\"b\\nc\")";
    QTest::newRow("network") << 1 << "VuskCore.CoreError.Network(message: \"x\\\\y\")";
    QTest::newRow("not signed in") << 2 << "VuskCore.CoreError.NotSignedIn";
    QTest::newRow("storage") << 3 << "VuskCore.CoreError.Storage(message: \"full\")";
    QTest::newRow("invalid") << 4 << "VuskCore.CoreError.Invalid(message: \"not an id: q\")";
    QTest::newRow("too large, in words")
        << 5 << "This is too large to send. Make it shorter, or send it in parts or as a file.";
    QTest::newRow("another refusal")
        << 6 << "VuskCore.CoreError.Server(status: 414, message: \"long\")";
  }
  void errorTexts() {
    QFETCH(int, which);
    QFETCH(QString, expected);
    const CoreError errors[] = {
        CoreError::Server{404, "a\"b\nc"},  CoreError::Network{"x\\y"},
        CoreError::NotSignedIn{},           CoreError::Storage{"full"},
        CoreError::Invalid{"not an id: q"}, CoreError::Server{413, "that request is too large"},
        CoreError::Server{414, "long"}};
    QCOMPARE(QString::fromStdString(SessionCore::describe(errors[which])), expected);
  }

  void historyAndRecentPlaces() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    m.setWorkspaceId("w");
    for (int i = 0; i < 102; ++i) m.setSelection(Destination::issue(std::to_string(i)));
    QCOMPARE(m.backStack().size(), std::size_t{100});
    QCOMPARE(m.backStack().front(), Destination::issue("1"));
    const auto recent = m.recentKeys();
    QCOMPARE(recent.size(), std::size_t{20});
    QCOMPARE(recent.front(), std::string("issue:101"));

    m.setSelection(Destination::inbox());  // no recent place, but history
    QCOMPARE(m.recentKeys().front(), std::string("issue:101"));
    QCOMPARE(m.backStack().back(), Destination::issue("101"));
    m.goBack();
    QCOMPARE(m.selection(), Destination::issue("101"));
    QCOMPARE(m.forwardStack(), std::vector{Destination::inbox()});
    m.goForward();
    QCOMPARE(m.selection(), Destination::inbox());
    m.setSelection(Destination::inbox());  // the same place: the history stays
    QCOMPARE(m.backStack().back(), Destination::issue("101"));
    m.setSelection(Destination::people());
    QVERIFY(m.forwardStack().empty());
  }

  void sidebarOrderAndSteps() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    m.setSpace(AppSpace::chat);
    m.stepSidebar(1);  // no sidebar yet
    QVERIFY(m.sidebarOrder().empty());
    QVERIFY(!m.selection());

    vusk::Sidebar sidebar;
    sidebar.channels = {nav("a", "alpha"), nav("b", "beta")};
    sidebar.direct = {nav("d", "dm")};
    sidebar.favorites = {nav("p2", "two")};
    sidebar.projects = {nav("p1", "one"), nav("p2", "two")};
    m.setSidebar(sidebar);
    QCOMPARE(m.sidebarOrder(), (std::vector{Destination::channel("a"), Destination::channel("b"),
                                            Destination::channel("d")}));
    // Not found: a step below 1 takes the last entry, any other the first.
    m.stepSidebar(0);
    QCOMPARE(m.selection(), Destination::channel("d"));
    m.stepSidebar(1);  // no wrap-around
    QCOMPARE(m.selection(), Destination::channel("d"));
    m.stepSidebar(-2);
    QCOMPARE(m.selection(), Destination::channel("a"));
    QCOMPARE(m.backStack().back(), Destination::channel("d"));  // steps are navigation

    m.setSpace(AppSpace::projects);
    QCOMPARE(m.sidebarOrder(), (std::vector{Destination::projects(), Destination::project("p2"),
                                            Destination::project("p1")}));
    m.stepSidebar(1);
    QCOMPARE(m.selection(), Destination::projects());

    m.setSpace(AppSpace::people);
    m.stepSidebar(1);
    QVERIFY(m.sidebarOrder().empty());
    QCOMPARE(m.selection(), Destination::projects());
  }

  void goingBackSkipsPlacesThatAreGone() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    vusk::Sidebar sidebar;
    sidebar.channels = {nav("a", "alpha")};
    m.setSidebar(sidebar);
    m.setSelection(Destination::channel("a"));
    m.setSelection(Destination::channel("x"));  // not in the sidebar
    m.setSelection(Destination::channel("a"));
    QCOMPARE(m.backStack(), (std::vector{Destination::channel("a"), Destination::channel("x")}));
    QVERIFY(m.canGoBack());  // "a" exists, even though it is the current place
    m.goBack();
    QCOMPARE(m.selection(), Destination::channel("a"));
    QVERIFY(m.backStack().empty());
    QVERIFY(!m.canGoBack());
  }

  void spacesAndOpening() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    vusk::Sidebar sidebar;
    sidebar.isGuest = true;
    m.setSidebar(sidebar);
    QCOMPARE(m.spaces(), std::vector{AppSpace::chat});
    m.setSelection(Destination::people());
    m.open(AppSpace::chat);  // no channels, no conversations
    QCOMPARE(m.space(), AppSpace::chat);
    QVERIFY(!m.selection());
    m.open(AppSpace::projects);  // no last project: the overview
    QCOMPARE(m.selection(), Destination::projects());
    m.setSelection(Destination::myWork());  // no space of its own
    QCOMPARE(m.space(), AppSpace::projects);
  }

  void titles() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    vusk::Sidebar sidebar;
    sidebar.channels = {nav("c", "general")};
    sidebar.direct = {nav("d", "Grace")};
    sidebar.projects = {nav("p", "Atlas")};
    m.setSidebar(sidebar);
    QCOMPARE(m.title(Destination::channel("c")), std::string("# general"));
    QCOMPARE(m.title(Destination::channel("d")), std::string("Grace"));
    QCOMPARE(m.title(Destination::channel("zz")), std::string("Channel"));
    QCOMPARE(m.title(Destination::project("p")), std::string("Atlas"));
    QCOMPARE(m.title(Destination::myWork()), std::string("My work"));
  }

  // A follower hears the signals of the state there now, of one that joins later, and of one
  // that joins after another left, each once; the comings and goings themselves; nothing once
  // it is gone.
  void aFollowedStateIsConnectedOnceWhereverItJoins() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    auto owner = std::make_unique<QObject>();
    QStringList heard;
    auto first = std::make_unique<PingState>(m);
    followState<PingState>(m, owner.get(), {&PingState::ping, &PingState::pong},
                           [&heard] { heard << "slot"; });
    Q_EMIT first->ping();
    Q_EMIT first->pong();
    QCOMPARE(heard, QStringList({"slot", "slot"}));

    heard.clear();
    auto other = std::make_unique<OtherState>(m);
    other.reset();
    Q_EMIT first->ping();  // still connected once
    QCOMPARE(heard, QStringList{"slot"});

    heard.clear();
    first.reset();  // its leaving is heard
    QCOMPARE(heard, QStringList{"slot"});
    auto second = std::make_unique<PingState>(m);  // and the next one's coming
    QCOMPARE(heard, QStringList({"slot", "slot"}));
    Q_EMIT second->ping();
    QCOMPARE(heard.size(), 3);

    owner.reset();
    Q_EMIT second->ping();
    second.reset();
    QCOMPARE(heard.size(), 3);
  }

  // A state made after the follower is followed from its joining; a member function works
  // as the slot.
  void aStateThatJoinsLateIsFollowedFromThen() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    Follower follower;
    followState<PingState>(m, &follower, {&PingState::ping}, &Follower::readAgain);
    QCOMPARE(follower.reads, 0);
    PingState late(m);
    QCOMPARE(follower.reads, 1);
    Q_EMIT late.ping();
    QCOMPARE(follower.reads, 2);
  }

  void actionsNeedAClientAndAWorkspace() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    QVERIFY(m.errorMessage());  // making the client failed at start-up
    m.setErrorMessage("earlier");
    bool ran = false;
    const auto done = QCoro::waitFor(m.attempt([&](const VuskClient&, const std::string&) {
      ran = true;
      return Op<void>([](Callback<void> cb) { cb({}); });
    }));
    QVERIFY(!done);
    QVERIFY(!ran);
    QCOMPARE(m.errorMessage(), std::string("earlier"));
  }

  // The answer of an operation reaches the banner only while its workspace is still open.
  void anActionsFailureIsDroppedOnceItsWorkspaceIsLeft() {
    for (const bool leave : {false, true}) {
      test::TempDir dir;
      SessionCore m(modelEnv(dir));
      m.setErrorMessage(std::nullopt);
      m.setWorkspaceId(std::string("one"));
      auto answer = std::make_shared<std::optional<Callback<int>>>();
      auto task =
          m.attempt(Op<int>([answer](Callback<int> cb) { answer->emplace(std::move(cb)); }));
      QVERIFY(answer->has_value());
      if (leave) m.setWorkspaceId(std::string("two"));
      (**answer)(std::unexpected(CoreError(CoreError::Invalid{"refused"})));
      const auto got = QCoro::waitFor(std::move(task));
      QVERIFY(!got);
      QCOMPARE(m.errorMessage().has_value(), !leave);
    }
  }

  // An action with a follow-up where it began hears of its success after the person left that
  // workspace; a failure reaches the banner only while the workspace is still open.
  void anActionFromAnOriginIsAnsweredAfterItsWorkspaceIsLeft_data() {
    QTest::addColumn<bool>("leave");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("banner");
    QTest::newRow("stays, succeeds") << false << false << true << false;
    QTest::newRow("stays, fails") << false << true << false << true;
    QTest::newRow("left, succeeds") << true << false << true << false;
    QTest::newRow("left, fails") << true << true << false << false;
  }
  void anActionFromAnOriginIsAnsweredAfterItsWorkspaceIsLeft() {
    QFETCH(bool, leave);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    QFETCH(bool, banner);
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    m.setErrorMessage(std::nullopt);
    m.setWorkspaceId(std::string("one"));
    const SessionCore::Origin from = m.origin();
    auto answer = std::make_shared<std::optional<Callback<int>>>();
    auto task = m.attemptFrom(
        from, Op<int>([answer](Callback<int> cb) { answer->emplace(std::move(cb)); }));
    QVERIFY(answer->has_value());
    if (leave) m.setWorkspaceId(std::string("two"));
    if (fails)
      (**answer)(std::unexpected(CoreError(CoreError::Invalid{"refused"})));
    else
      (**answer)(7);
    const auto got = QCoro::waitFor(std::move(task));
    QCOMPARE(got.has_value(), answered);
    if (answered) QCOMPARE(*got, 7);
    QCOMPARE(m.errorMessage().has_value(), banner);
  }

  // QML's singleton of a state is the one of its type in the installed model's registry, which
  // C++ keeps: none before it joins or after it leaves, and a state of another type is not it.
  void aStatesSingletonIsTheRegisteredOne() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    SessionCore::install(&m);
    QCOMPARE(SessionCore::qmlState<PingState>(nullptr, nullptr), nullptr);
    {
      OtherState other(m);
      PingState ping(m);
      QCOMPARE(SessionCore::qmlState<PingState>(nullptr, nullptr), &ping);
      QCOMPARE(QJSEngine::objectOwnership(&ping), QJSEngine::CppOwnership);
      QCOMPARE(SessionCore::qmlState<OtherState>(nullptr, nullptr), &other);
    }
    QCOMPARE(SessionCore::qmlState<PingState>(nullptr, nullptr), nullptr);
    SessionCore::install(nullptr);
  }

  // A page's link names the page its thread belongs to, so that only that page's screen takes
  // the thread; a link without a comment clears the thread, still for its page.
  void aPageLinksThreadNamesItsPage() {
    struct Taker : FeatureState {
      explicit Taker(SessionCore& m) : FeatureState(m, StateKey::docs) { join(); }
      [[nodiscard]] ChangedKinds reads() const override { return {}; }
      void refresh(const VuskClient&, const std::string&,
                   const std::optional<Destination>&) override {}
      bool focus(const Focus& part) override {
        parts.push_back(part);
        return true;
      }
      std::vector<Focus> parts;
    };
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    Taker docs(m);
    m.setSelection(Destination::page("q"));
    m.handle("vusk://page/p?comment=t");
    m.handle("vusk://page/p2");
    QCOMPARE(docs.parts, (std::vector<Focus>{{Focus::Kind::pageThread, "t", "p"},
                                             {Focus::Kind::pageThread, std::nullopt, "p2"}}));
    QCOMPARE(m.selection(), Destination::page("p2"));
  }
};

VUSK_QT_TEST(StateTest)
#include "state_test.moc"
