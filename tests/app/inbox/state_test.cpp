// The inbox's state without a server: what a new box or kind clears, what a moved selection
// clears, and the item a link or a notification opens.

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "app/inbox/HistoryLineItem.h"
#include "app/inbox/InboxState.h"
#include "app/inbox/OpenViewModel.h"
#include "app/kit/Env.h"
#include "app/kit/LayoutScale.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/model/TaskGadgets.h"
#include "app/plugins.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
// The inbox feature's state; vusk::InboxState is the synced record of the same name.
using State = vusk::inbox::InboxState;
using vusk::test::modelEnv;

namespace {

std::vector<InboxItem> items(std::initializer_list<const char*> ids) {
  std::vector<InboxItem> out;
  for (const char* id : ids) {
    InboxItem item;
    item.id = id;
    out.push_back(std::move(item));
  }
  return out;
}

SharedInboxItem shared(const char* id, const char* title) {
  InboxItem item;
  item.id = id;
  item.title = title;
  return std::make_shared<const InboxItem>(std::move(item));
}

std::vector<std::string> titles(const State& s) {
  std::vector<std::string> out;
  for (const InboxItem& i : s.inboxItems()) out.push_back(i.id + "=" + i.title);
  for (int r = 0; r < s.rows()->count(); ++r) {
    const InboxItem& i = *s.rows()->row(r).item;
    if (s.inboxItems()[std::size_t(r)].id != i.id ||
        s.inboxItems()[std::size_t(r)].title != i.title)
      out.push_back("row " + std::to_string(r) + " differs");
  }
  return out;
}

}  // namespace

class InboxStateTest : public QObject {
  Q_OBJECT

 private slots:
  // A drawn history line: the icon centred in its column (a move's new status, else the actor's
  // avatar), the name, phrases and chips a gap apart and centred on the line, the age after them,
  // the texts cut where a narrow line ends, and the whole line read out, at both scales.
  void aHistoryLineDrawsWhatHappened_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("1.0") << 1.0;
    QTest::newRow("1.5") << 1.5;
  }
  void aHistoryLineDrawsWhatHappened() {
    QFETCH(double, scale);
    kit::LayoutScale::shared().setValue(scale);
    const auto r = [&](double n) { return std::round(n * scale); };
    const auto fontPx = [&](double n) { return std::round(n * scale); };
    inbox::HistoryLineItem face;
    kit::Env::of(&face)->setTextScale(scale);
    face.setSize({800, 0});
    const WorkflowStateRecord done{"s4", "Done", StateKindRecord::completed, "#5e6ad2", 1};
    const WorkflowStateRecord started{"s3", "In Progress", StateKindRecord::started, "#f2c94c",
                                      0.5};
    const auto piece = [](const QString& text, const std::optional<WorkflowStateRecord>& status) {
      return QVariantMap{{QStringLiteral("text"), text},
                         {QStringLiteral("status"), status ? app::toQml(*status) : QVariant()}};
    };
    face.setName(QStringLiteral("Grace Hopper"));
    face.setAge(QStringLiteral("5m ago"));
    face.setEventLine(
        {{QStringLiteral("message"), false},
         {QStringLiteral("pieces"),
          QVariantList{piece(QStringLiteral("moved it from"), std::nullopt), piece({}, started),
                       piece(QStringLiteral("to"), std::nullopt), piece({}, done)}},
         {QStringLiteral("icon"), app::toQml(done)}});
    QCOMPARE(face.spoken(),
             QStringLiteral("Grace Hopper moved it from In Progress to Done, 5m ago"));
    const auto l = face.layout();
    QCOMPARE(face.implicitHeight(), l.height);
    QCOMPARE(l.height, r(26));
    QVERIFY(!l.avatar);
    QVERIFY(!l.cut);
    const double lineX = r(4) + r(16) + r(10);
    QCOMPARE(l.line.x(), lineX);
    // The icon, then the two chips' glyphs.
    QCOMPARE(l.glyphs.size(), std::size_t(3));
    const double iconSide = fontPx(14);
    QCOMPARE(l.glyphs[0].box.size(), QSizeF(iconSide, iconSide));
    QVERIFY(std::abs(l.glyphs[0].box.center().x() - (r(4) + r(16) / 2)) <= 0.5);
    QVERIFY(std::abs(l.glyphs[0].box.center().y() - l.height / 2) <= 0.5);
    QCOMPARE(l.glyphs[1].status.name, std::string("In Progress"));
    QCOMPARE(l.glyphs[1].box.width(), fontPx(12));

    QStringList texts;
    for (const auto& t : l.texts) texts.push_back(t.text);
    QCOMPARE(texts, (QStringList{"Grace Hopper", "moved it from", "In Progress", "to", "Done",
                                 QStringLiteral("\u00b7 5m ago")}));
    QCOMPARE(l.texts[0].at.x(), lineX);
    QCOMPARE(l.texts[0].font.weight(), QFont::Medium);
    QCOMPARE(l.texts[0].font.pixelSize(), int(fontPx(12)));
    QCOMPARE(l.texts[1].at.x(), lineX + l.texts[0].width + r(5));
    // A chip: its glyph a gap after the phrase, its name a smaller gap after the glyph.
    QCOMPARE(l.glyphs[1].box.x(), l.texts[1].at.x() + l.texts[1].width + r(5));
    QCOMPARE(l.texts[2].at.x(), l.glyphs[1].box.right() + r(4));
    QCOMPARE(l.texts[3].at.x(), l.texts[2].at.x() + l.texts[2].width + r(5));
    QCOMPARE(l.texts[5].at.x(), l.texts[4].at.x() + l.texts[4].width + r(5));
    for (const auto& t : l.texts) {
      const double h = std::ceil(QFontMetricsF(t.font).ascent() + QFontMetricsF(t.font).descent());
      QVERIFY2(std::abs(t.at.y() + h / 2 - l.height / 2) <= 0.5, qPrintable(t.text));
    }
    QCOMPARE(face.timeBox().topLeft(), l.texts[5].at);
    QCOMPARE(face.timeBox().width(), l.texts[5].width);

    // Ink only where the icon and the texts stand, on the window's colour.
    face.setHeight(l.height);
    QImage image(face.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    face.paint(&painter);
    painter.end();
    const QRgb ground = kit::Env::of(&face)->theme().window().rgba();
    std::vector<bool> inked(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != ground) inked[std::size_t(x)] = true;
    const auto anyInk = [&](double from, double to) {
      for (int x = int(std::ceil(from)); x < int(to); ++x)
        if (inked[std::size_t(x)]) return true;
      return false;
    };
    QVERIFY(!anyInk(0, l.glyphs[0].box.x() - 1));
    QVERIFY(anyInk(l.glyphs[0].box.x(), l.glyphs[0].box.right()));
    QVERIFY(!anyInk(l.glyphs[0].box.right() + 2, lineX - 1));
    QVERIFY(anyInk(l.texts[5].at.x(), l.texts[5].at.x() + l.texts[5].width));
    QVERIFY(!anyInk(l.texts[5].at.x() + l.texts[5].width + 2, image.width()));

    // Without a status the actor's avatar stands in the column; a narrow line cuts its texts.
    face.setEventLine({{QStringLiteral("pieces"),
                        QVariantList{piece(QStringLiteral("asked you to invite"), std::nullopt)}}});
    const auto plain = face.layout();
    QVERIFY(plain.glyphs.empty());
    QVERIFY(plain.avatar);
    QCOMPARE(plain.avatar->size(), QSizeF(r(16), r(16)));
    QCOMPARE(face.spoken(), QStringLiteral("Grace Hopper asked you to invite, 5m ago"));
    face.setWidth(lineX + 40);
    const auto narrow = face.layout();
    QVERIFY(narrow.cut);
    QCOMPARE(narrow.line.width(), 40.0);
    kit::Env::of(&face)->setTextScale(1.0);
    kit::LayoutScale::shared().setValue(1.0);
  }

  // Another row's view comes in over the one open before, which stays hidden with the detail it
  // showed until a frame has passed (without a window, a frame's time); a reload of the open row
  // changes only its detail; nothing open leaves no view at once.
  void theViewGoingOutStaysForAFrame() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    inbox::OpenViewModel views;
    views.setInbox(&s);
    const auto open = [&](const char* id, const char* title) {
      vusk::InboxDetail d;
      d.item.id = id;
      d.item.title = title;
      s.setInboxDetail(d);
    };
    const auto row = [&](int r) {
      vusk::InboxDetail d;
      if (!app::fromQml(views.data(views.index(r), inbox::OpenViewModel::DetailRole), d))
        d.item.title = "?";
      return std::pair{d.item.title,
                       views.data(views.index(r), inbox::OpenViewModel::CurrentRole).toBool()};
    };
    open("a", "A");
    QCOMPARE(views.rowCount(), 1);
    QTRY_COMPARE(views.rowCount(), 1);
    open("b", "B");
    QCOMPARE(views.rowCount(), 2);
    QCOMPARE(row(0), (std::pair<std::string, bool>{"A", false}));
    QCOMPARE(row(1), (std::pair<std::string, bool>{"B", true}));
    QTRY_COMPARE(views.rowCount(), 1);
    QCOMPARE(row(0), (std::pair<std::string, bool>{"B", true}));
    QSignalSpy changed(&views, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&views, &QAbstractItemModel::rowsInserted);
    open("b", "B again");
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{inbox::OpenViewModel::DetailRole});
    QCOMPARE(row(0), (std::pair<std::string, bool>{"B again", true}));
    open("c", "C");
    s.setInboxDetail(std::nullopt);
    QCOMPARE(views.rowCount(), 0);
  }

  void anotherListClearsTheOpenAndHeldItems() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    QCOMPARE(m.stateAt(StateKey::inbox), &s);
    QSignalSpy box(&s, &State::inboxBoxChanged);
    QSignalSpy selected(&s, &State::selectedChanged);
    s.setInboxSelected("item");
    s.setInboxBox(InboxBox::inbox);  // equal: nothing at all, the selection stays
    QCOMPARE(box.count(), 0);
    QCOMPARE(s.inboxSelected(), std::string("item"));
    s.setInboxHeld({{"item", 3}});
    s.setInboxBox(InboxBox::done);  // a change clears the selection and the held rows
    QCOMPARE(box.count(), 1);
    QVERIFY(!s.inboxSelected());
    QVERIFY(s.inboxHeld().empty());
    QCOMPARE(selected.count(), 2);
    s.setInboxSelected("item");
    s.setInboxHeld({{"item", 3}});
    s.setInboxFilter(InboxKind::task);
    QVERIFY(!s.inboxSelected());
    QVERIFY(s.inboxHeld().empty());
  }

  // Arrow keys clamp at both ends; with nothing open they start at the near end.
  void steppingThroughTheRows() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    s.inboxStep(1);  // no rows: nothing
    QVERIFY(!s.inboxSelected());
    s.setInboxItems(items({"a", "b", "c"}));
    struct Case {
      std::optional<std::string> from;
      int delta;
      std::string to;
    };
    const Case cases[] = {{{}, 1, "a"},  {{}, -1, "c"},  {{}, 0, "c"},   {"x", 2, "a"},
                          {"a", 1, "b"}, {"b", -1, "a"}, {"a", -1, "a"}, {"c", 1, "c"},
                          {"a", 7, "c"}, {"c", -9, "a"}, {"b", 0, "b"}};
    for (const Case& c : cases) {
      s.setInboxSelected(c.from);
      s.inboxStep(c.delta);
      QCOMPARE(s.inboxSelected(), std::optional<std::string>(c.to));
    }
  }

  // A row that leaves the list hands the selection to the row taking its place.
  void steppingPastARowThatLeaves() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    s.setInboxItems(items({"a", "b", "c"}));
    s.setInboxSelected("b");
    s.inboxUnfollow("a");  // not the open one
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("b"));
    s.inboxDone("b");
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("c"));
    s.setInboxSelected("c");
    s.inboxUnfollow("c");  // the last: the new last
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("b"));
    s.inboxSnooze("b", std::nullopt);  // ending a snooze outside the Snoozed box stays
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("b"));
    s.inboxSnooze("b", QDateTime::currentDateTimeUtc().addDays(1));
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("c"));
    s.setInboxItems(items({"z"}));
    s.setInboxSelected("z");
    s.inboxDone("z");
    QVERIFY(!s.inboxSelected());
    s.setInboxItems(items({"a", "b"}));
    s.setInboxSelected("b");
    s.inboxMarkAllDone();
    QVERIFY(!s.inboxSelected());
  }

  void titlesAndStatuses() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    QSignalSpy title(&s, &State::titleChanged);
    QCOMPARE(s.inboxTitle(), std::string("Inbox"));
    const std::pair<InboxKind, const char*> kinds[] = {
        {InboxKind::task, "Tasks"},        {InboxKind::thread, "Mentions and replies"},
        {InboxKind::doc, "Docs"},          {InboxKind::event, "Calendar"},
        {InboxKind::call, "Missed calls"}, {InboxKind::update, "Project updates"},
        {InboxKind::request, "Requests"}};
    for (const auto& [kind, text] : kinds) {
      s.setInboxFilter(kind);
      QCOMPARE(s.inboxTitle(), std::string(text));
    }
    s.setInboxBox(InboxBox::done);
    QCOMPARE(s.inboxTitle(), std::string("Requests"));  // the filter names the list
    s.setInboxFilter(std::nullopt);
    QCOMPARE(s.inboxTitle(), std::string("Done"));
    s.setInboxBox(InboxBox::snoozed);
    QCOMPARE(s.inboxTitle(), std::string("Snoozed"));
    QCOMPARE(title.count(), 10);
    QVERIFY(!s.workflowState(std::nullopt));
    QVERIFY(!s.workflowState("s1"));  // no statuses without the tasks' state
  }

  void aMovedSelectionLetsTheHeldRowsGo() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    m.setSelection(Destination::inbox());
    s.setInboxSelected("i1");
    s.setInboxHeld({{"i1", 2}});
    m.setSelection(Destination::inbox());  // the same place: held as they were
    QCOMPARE(s.inboxHeld().size(), std::size_t{1});
    m.setSelection(Destination::channel("c1"));
    QVERIFY(s.inboxHeld().empty());
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("i1"));  // the open item stays
  }

  // An item is on screen only while the inbox shows it.
  void theOpenItemShowsOnlyInTheInbox() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    m.focus({Focus::Kind::inboxItem, "i1"});
    QCOMPARE(s.inboxSelected(), std::optional<std::string>("i1"));
    QVERIFY(!m.showing({Focus::Kind::inboxItem, "i1"}));  // no inbox selected
    m.setSelection(Destination::inbox());
    QVERIFY(m.showing({Focus::Kind::inboxItem, "i1"}));
    QVERIFY(!m.showing({Focus::Kind::inboxItem, "i2"}));
    QVERIFY(!m.showing({Focus::Kind::event, "i1"}));
    m.focus({Focus::Kind::inboxItem, std::nullopt});
    QVERIFY(!s.inboxSelected());
    QVERIFY(!m.showing({Focus::Kind::inboxItem, std::nullopt}));
  }

  // The feed hands over the items already shown where they stand: the field and the rows take
  // only the rest, and announce only a real change, whatever set the field before.
  void itemsHandedOverAgainStand() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    State s(m);
    QSignalSpy changed(&s, &State::inboxItemsChanged);
    const auto a = shared("a", "A"), b = shared("b", "B"), c = shared("c", "C");
    s.showItems({a, b, c});
    QCOMPARE(changed.count(), 1);
    struct Step {
      const char* what;
      std::vector<SharedInboxItem> items;
      std::vector<std::string> shown;
      int announced;
    };
    const Step steps[] = {
        {"the same items", {a, b, c}, {"a=A", "b=B", "c=C"}, 0},
        {"an equal copy", {a, shared("b", "B"), c}, {"a=A", "b=B", "c=C"}, 0},
        {"one changed", {a, shared("b", "B2"), c}, {"a=A", "b=B2", "c=C"}, 1},
        {"one new, one gone, moved", {shared("d", "D"), c, a}, {"d=D", "c=C", "a=A"}, 1},
        {"a repeat", {c, c}, {"c=C", "c=C"}, 1},
        {"none", {}, {}, 1},
    };
    for (const Step& step : steps) {
      changed.clear();
      s.showItems(step.items);
      QCOMPARE(titles(s), step.shown);
      QVERIFY2(changed.count() == step.announced, step.what);
    }
    // Set from outside: the next hand-over is read against what the field now holds.
    s.showItems({a});
    InboxItem x;
    x.id = "a";
    x.title = "set";
    s.setInboxItems({x});
    changed.clear();
    s.showItems({a});
    QCOMPARE(titles(s), (std::vector<std::string>{"a=A"}));
    QCOMPARE(changed.count(), 1);
  }
};

VUSK_QT_TEST(InboxStateTest)
#include "state_test.moc"
