// The statuses and labels page: the drop's new position, the groups, the texts, the editors'
// updates and the deletion's receiver; then, against the local server, what the page and its
// editors send and how the page follows.

#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/settings/StatusesPage.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::settings;
using K = StateKindRecord;

namespace {

// The id serves as the name too, and the colour is the same for all, so tests that use these
// records differ only in group, position and task count.
StatusSettingRecord st(const char* id, K kind, double position, std::int64_t tasks = 0) {
  return {
      .id = id, .name = id, .kind = kind, .color = "#D9822B", .position = position, .tasks = tasks};
}

// Joins the ids without a separator. With one-letter ids a whole order can be compared as one
// string such as "ACBDEG".
std::string ids(const std::vector<StatusSettingRecord>& list) {
  std::string out;
  for (const auto& s : list) out += s.id;
  return out;
}

}  // namespace

// The first tests give StatusRules, the editors and a page without a session hand-made records and
// check the result directly. The later ones open a page on a session with the local server, change
// something through the page or an editor, then check three things: what the page shows at once,
// what the request log holds, and what the page shows after the answer. The last test skips the
// page and calls the server as an ordinary member. init() and cleanup() give each test its own
// server.
class StatusesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // The page keeps a pointer to the session, so it is declared second and is destroyed first.
  // Returning the struct moves just the two owning pointers, so the session's address given to the
  // page stays good.
  struct Page {
    std::unique_ptr<app::SessionCore> model;
    std::unique_ptr<StatusesPage> page;
  };
  Page open() {
    Page p;
    p.model = live->start();
    p.page = std::make_unique<StatusesPage>();
    p.page->setApp(p.model.get());
    return p;
  }
  std::vector<std::string> sent(const char* type) const {
    return test::sentMutations(*live->server, type);
  }
  // Looks through the statuses first, then the labels, and answers an empty string when neither
  // has the name. Tests poll for that empty answer to end, which tells them that a new record has
  // reached the page.
  static std::string idNamed(const StatusesPage& page, const std::string& name) {
    for (const auto& s : page.statuses())
      if (s.name == name) return s.id;
    for (const auto& l : page.labelRecords())
      if (l.name == name) return l.id;
    return {};
  }
  static std::string names(const StatusesPage& page) {
    std::string out;
    for (const auto& s : page.statuses()) out += s.name + ",";
    return out;
  }
  // Waits for the request log to hold `n` mutations of the type.
  bool waitSent(const char* type, std::size_t n) {
    // Keeps events running for up to ten seconds. It is content with more than n, so tests that
    // must rule out an extra request compare the exact count afterwards.
    return QTest::qWaitFor([&] { return sent(type).size() >= n; }, 10000);
  }

 private slots:
  // A fresh server for each test, since several of them add, move or delete the statuses it holds.
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // A row dragged upwards lands just above the target, one dragged downwards just below it. The
  // new position is midway between the target and its neighbour on that side, whichever group the
  // neighbour is in: C onto B gives (1 + 2) / 2 = 1.5, between A and B.
  void moveFindsThePositionBesideTheTarget_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("withF");
    QTest::addColumn<double>("position");  // NaN: nothing moves
    QTest::addColumn<QString>("order");
    const double none = std::nan("");
    // A 1, B 2, C 3 (both unstarted), D 4, E 5; F a second backlog at 1.5; G a second completed
    // at 6, last.
    QTest::newRow("C onto B, from below") << "C"
                                          << "B" << false << 1.5 << "ACBDEG";
    // Moving down, so B goes between C at 3 and D at 4, which gives 3.5.
    QTest::newRow("B onto C, from above") << "B"
                                          << "C" << false << 3.5 << "ACBDEG";
    // The gap can be narrow: between F at 1.5 and B at 2 the middle is 1.75.
    QTest::newRow("A onto F") << "A"
                              << "F" << true << 1.75 << "FABCDEG";
    // Nothing stands above A, so the position is one less than A's: 1 - 1 = 0.
    QTest::newRow("F onto A, the first") << "F"
                                         << "A" << true << 0.0 << "FABCDEG";
    // Nothing stands below G, so the position is one more than G's: 6 + 1 = 7.
    QTest::newRow("E onto G, the last") << "E"
                                        << "G" << false << 7.0 << "ABCDGE";
    QTest::newRow("onto itself") << "B"
                                 << "B" << false << none << "ABCDEG";
    // A drop can't change a status's group, so D stays where it is although C is its neighbour.
    QTest::newRow("onto another group") << "D"
                                        << "C" << false << none << "ABCDEG";
    QTest::newRow("unknown id") << "X"
                                << "B" << false << none << "ABCDEG";
  }
  void moveFindsThePositionBesideTheTarget() {
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, withF);
    QFETCH(double, position);
    QFETCH(QString, order);
    std::vector<StatusSettingRecord> list{st("A", K::backlog, 1),   st("B", K::unstarted, 2),
                                          st("C", K::unstarted, 3), st("D", K::started, 4),
                                          st("E", K::completed, 5), st("G", K::completed, 6)};
    // Goes in at index 1 to keep the list sorted by position, as the neighbours are looked up by
    // list order.
    if (withF) list.insert(list.begin() + 1, st("F", K::backlog, 1.5));
    // A copy, not a reference: move() reorders the list, and a reference into it would then point
    // at another record.
    const auto onto = *std::ranges::find(list, target.toStdString(), &StatusSettingRecord::id);
    const auto p = StatusRules::move(list, dragged.toStdString(), onto);
    // NaN never equals itself, so the "nothing moves" cases are recognised with isnan() and not by
    // comparing.
    if (std::isnan(position)) {
      QVERIFY(!p);
    } else {
      QVERIFY(p);
      QCOMPARE(*p, position);
      // The position is both returned, for sending, and written into the moved record, so the list
      // agrees with it before any answer comes.
      QCOMPARE(std::ranges::find(list, dragged.toStdString(), &StatusSettingRecord::id)->position,
               position);
    }
    // Checked in the refused cases too, where the list must come out exactly as it went in.
    QCOMPARE(QString::fromStdString(ids(list)), order);
  }

  void groupsFollowTheTableAndTheListOrder() {
    // Completed listed first; only two groups show, in table order, each keeping list order.
    const auto lines = StatusRules::lines(
        {st("Z", K::completed, 1), st("Y", K::started, 2), st("X", K::completed, 3)});
    QStringList shown;
    for (const auto& l : lines)
      shown << (l.band ? "[" + l.title + "]" : QString::fromStdString(l.status.id));
    // Groups with no status get no band. Started comes before Completed although Z was listed
    // first, and Z stays ahead of X as in the list.
    QCOMPARE(shown, QStringList({"[Started]", "Y", "[Completed]", "Z", "X"}));
    QVERIFY(StatusRules::lines({}).empty());
  }

  // The page's one list: each card opens on its first row and closes on its last, the labels'
  // heading between them, the empty line standing in for no labels.
  void thePageRowsKeepBothCardsInOneList_data() {
    QTest::addColumn<bool>("withStatuses");
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("rows");
    // In the expected text ^ marks a row that opens a card, _ one that closes it, and brackets a
    // band. The status card opens on its first band, not on its first status.
    QTest::newRow("statuses and labels")
        << true << 2 << "^[Started] Y [Completed] Z X_ #labels ^L0 L1_";
    QTest::newRow("one label") << true << 1 << "^[Started] Y [Completed] Z X_ #labels ^L0_";
    QTest::newRow("no labels") << true << 0 << "^[Started] Y [Completed] Z X_ #labels ^none_";
    // Without statuses there is no status card at all, while the labels' heading and the line for
    // no labels stay.
    QTest::newRow("nothing") << false << 0 << "#labels ^none_";
  }
  void thePageRowsKeepBothCardsInOneList() {
    QFETCH(bool, withStatuses);
    QFETCH(int, labels);
    QFETCH(QString, rows);
    std::vector<StatusSettingRecord> statuses;
    if (withStatuses)
      statuses = {st("Z", K::completed, 1), st("Y", K::started, 2), st("X", K::completed, 3)};
    std::vector<LabelSettingRecord> labelList;
    for (int i = 0; i < labels; ++i)
      labelList.push_back({.id = "l" + std::to_string(i), .name = "L" + std::to_string(i)});
    QStringList shown;
    using Kind = StatusesRow::Kind;
    // Turns each row into the short notation of the data table. The chain of kinds ends in the
    // label row as the remaining case.
    for (const auto& r : StatusRules::rows(statuses, labelList)) {
      const QString text = r.kind == Kind::band            ? "[" + r.title + "]"
                           : r.kind == Kind::status        ? QString::fromStdString(r.status.name)
                           : r.kind == Kind::labelsHeading ? QString("#labels")
                           : r.kind == Kind::noLabels      ? QString("none")
                                                           : QString::fromStdString(r.label.name);
      shown << QString(r.upper ? "^" : "") + text + (r.lower ? "_" : "");
    }
    QCOMPARE(shown.join(' '), rows);
  }

  // A status and a label of one id are two rows; a label's change redraws its row alone, and a
  // drop moves the status's row rather than making the list anew.
  void theListChangesOnlyTheRowsThatChanged() {
    // No session is set: show() gives the page its records directly, which is enough for the list
    // and for a local move.
    StatusesPage page;
    auto statuses = std::vector{st("x", K::started, 1), st("y", K::started, 2)};
    std::vector<LabelSettingRecord> labels{{.id = "x", .name = "Bug"}, {.id = "b", .name = "Ask"}};
    page.show(statuses, labels);
    auto* list = page.rows();
    // The Started band, x, y, the labels' heading, Bug and Ask: rows 0 to 5.
    QCOMPARE(list->count(), 6);
    const auto role = [&](int row, const char* name) {
      return list->data(list->index(row), list->roleNames().key(name));
    };
    for (int i = 0; i < list->count(); ++i) (void)role(i, "name");  // as the rows on screen read
    // Rows 1 and 4 have the same item id, so the id alone doesn't identify a row; the kind has to
    // be taken with it.
    QCOMPARE(role(1, "itemId").toString(), QString("x"));
    QCOMPARE(role(4, "itemId").toString(), QString("x"));
    QCOMPARE(role(4, "kind").toString(), QString("label"));

    // The spies are attached after the first show(), so filling the list for the first time isn't
    // counted.
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    QSignalSpy moved(list, &QAbstractItemModel::rowsMoved);
    labels[1].name = "Question";
    page.show(statuses, labels);
    // One signal whose first and last row are both 5: the second label sits right after Bug at 4,
    // and no other row is redrawn.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 5);
    QCOMPARE(changed[0][1].toModelIndex().row(), 5);
    QCOMPARE(role(5, "name").toString(), QString("Question"));

    changed.clear();
    // y comes from below, so it lands above x and rows 1 and 2 change places.
    page.move("y", "x");
    QCOMPARE(reset.size(), 0);
    QVERIFY(!moved.isEmpty());
    QCOMPARE(role(1, "itemId").toString(), QString("y"));
    QCOMPARE(role(2, "itemId").toString(), QString("x"));
    // The flag that closes the card belongs to the place, not to the status: x is now last and
    // gains it, and y loses it.
    QVERIFY(role(2, "lower").toBool());
    QVERIFY(!role(1, "lower").toBool());
  }

  void countsAndConfirmationTexts() {
    // Just 1 takes the singular, and large numbers are written without a thousands separator.
    QCOMPARE(StatusRules::taskCount(0), QString("0 tasks"));
    QCOMPARE(StatusRules::taskCount(1), QString("1 task"));
    QCOMPARE(StatusRules::taskCount(12), QString("12 tasks"));
    QCOMPARE(StatusRules::taskCount(1000), QString("1000 tasks"));
    QCOMPARE(StatusRules::labelDeleteTitle("Bug"), QString("Delete Bug?"));
    // Zero has a sentence of its own, as there is nothing the label would come off.
    QCOMPARE(StatusRules::labelDeleteMessage(0), QString("No tasks use it."));
    QCOMPARE(StatusRules::labelDeleteMessage(1),
             QString("It comes off the 1 task that have it. The tasks stay."));
    QCOMPARE(StatusRules::labelDeleteMessage(3),
             QString("It comes off the 3 tasks that have it. The tasks stay."));
    QCOMPARE(StatusRules::deleteTitle("Todo"), QString("Delete Todo"));
    QCOMPARE(StatusRules::noTasksText("Todo"), QString("No tasks are in Todo."));
    QCOMPARE(StatusRules::moveLabel(1), QString("Move its 1 task to"));
    QCOMPARE(StatusRules::moveLabel(12), QString("Move its 12 tasks to"));
    QCOMPARE(StatusRules::colorIndex("#3e63dd"), 4);
    // A colour that isn't among the offered ones has index -1, so no swatch counts as chosen.
    QCOMPARE(StatusRules::colorIndex("#123456"), -1);
  }

  void anEditSendsOnlyWhatChanged() {
    const StatusSettingRecord was{.id = "s",
                                  .name = "Review",
                                  .kind = K::started,
                                  .color = "#D9822B",
                                  .description = "Waiting"};
    using U = StatusRules::StatusUpdate;
    const auto update = [&](const QString& name, K kind, const QString& color,
                            const QString& description) {
      return StatusRules::statusUpdate(was, name, kind, color, description);
    };
    // Unchanged fields stay empty in the update, so saving without a change gives an update equal
    // to a default one.
    QCOMPARE(update("Review", K::started, "#D9822B", "Waiting"), U{});
    // Colours are compared as text: the same colour in another case counts as a change and is sent
    // as given.
    QCOMPARE(update("Review", K::started, "#d9822b", "Waiting"), U{.color = "#d9822b"});
    QCOMPARE(update("review", K::started, "#D9822B", "Waiting"), U{.name = "review"});
    // The name is trimmed before the comparison, and the trimming knows Unicode spaces such as
    // U+3000, so this is no change.
    QCOMPARE(update("Review \t\u3000", K::started, "#D9822B", "Waiting"), U{});
    // Name and description are treated differently: " Next " is trimmed to "Next", while " Waiting
    // " keeps its spaces and therefore counts as changed.
    QCOMPARE(update(" Next ", K::backlog, "#D9822B", " Waiting "),
             (U{.name = "Next", .description = " Waiting ", .kind = K::backlog}));

    // The last of its group keeps its group whatever the control is asked.
    StatusEditor editor;
    auto last = was;
    last.lastInGroup = true;
    // An editor can be opened without a page as long as nothing is saved, which lets these checks
    // run without a session.
    editor.open(nullptr, last);
    QVERIFY(editor.groupLocked());
    // The lock is kept by the editor itself and not just by the control: after this call the
    // update is still empty.
    editor.setKind(int(K::completed));
    QCOMPARE(editor.update(), U{});

    const LabelSettingRecord label{.id = "l", .name = "Bug", .color = "#e5484d"};
    QCOMPARE(StatusRules::labelUpdate(label, "Bug", "#e5484d", ""), StatusRules::LabelUpdate{});
    QCOMPARE(StatusRules::labelUpdate(label, "Bug", "#E5484D", ""),
             StatusRules::LabelUpdate{.color = "#E5484D"});
  }

  void editorsStartAndSubmitOnlyWithAName() {
    StatusEditor status;
    // No record means a new one: the editor starts with the "New" and "Create" texts, the Started
    // group and a default colour.
    status.open(nullptr, std::nullopt);
    QCOMPARE(status.title(), QString("New status"));
    QCOMPARE(status.action(), QString("Create status"));
    QCOMPARE(status.kind(), int(K::started));
    QCOMPARE(status.color(), QString("#D9822B"));
    QCOMPARE(status.preview().value("progress").toDouble(), 0.5);
    QVERIFY(!status.groupLocked());
    // Spaces, tabs, the no-break space and the em space all count as blank. save() checks again
    // and answers false, so it is no way round canSubmit().
    for (const char* blank : {"", "  \t ", "\u00A0\u2003"}) {
      status.setName(QString::fromUtf8(blank));
      QVERIFY2(!status.canSubmit(), blank);
      QVERIFY(!status.save());
    }
    // The previewed icon follows the chosen group: its progress goes from 0.5 for Started to 0 for
    // Backlog.
    status.setKind(int(K::backlog));
    QCOMPARE(status.preview().value("progress").toDouble(), 0.0);

    LabelEditor label;
    label.open(nullptr, std::nullopt);
    QCOMPARE(label.title(), QString("New label"));
    QCOMPARE(label.action(), QString("Create label"));
    QCOMPARE(label.color(), QString("#3E63DD"));
    QVERIFY(!label.canSubmit());
    // The same editor is opened a second time, so this also shows that opening replaces the texts
    // of the earlier use.
    label.open(nullptr, LabelSettingRecord{.id = "l", .name = "Bug"});
    QCOMPARE(label.title(), QString("Edit label"));
    QCOMPARE(label.action(), QString("Save"));
  }

  void theReceiverIsTheTopmostOfTheGroupElseTheNext_data() {
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("receiver");
    // B at 2 is nearer to C at 3, but the topmost of the group wins, which is A at 1.
    QTest::newRow("the group's topmost, not the nearest") << "C"
                                                          << "A";
    // D is alone in its group, so the choice goes by position: after 4 comes E at 5.
    QTest::newRow("next by position") << "D"
                                      << "E";
    // Nothing comes after 6 and the group has no other member, so the choice goes round to the
    // first status.
    QTest::newRow("the first when none follows") << "F"
                                                 << "A";
    // With nowhere to move the tasks the answer is an empty id.
    QTest::newRow("none without others") << "only"
                                         << "";
  }
  void theReceiverIsTheTopmostOfTheGroupElseTheNext() {
    QFETCH(QString, deleted);
    QFETCH(QString, receiver);
    const std::vector<StatusSettingRecord> all{st("A", K::unstarted, 1), st("B", K::unstarted, 2),
                                               st("C", K::unstarted, 3), st("D", K::started, 4),
                                               st("E", K::completed, 5), st("F", K::canceled, 6)};
    std::vector<StatusSettingRecord> others;
    StatusSettingRecord status = st("only", K::backlog, 1);
    if (deleted != "only") {
      // Splits the list: the deleted one is copied into status, each other one into a new element
      // of others. Only the chosen branch is evaluated, so no empty element is added for the
      // deleted one, and the order is kept.
      for (const auto& s : all)
        (s.id == deleted.toStdString() ? status : others.emplace_back()) = s;
    }
    QCOMPARE(QString::fromStdString(StatusRules::defaultReceiver(status, others)), receiver);
  }

  // ---------------------------------------------------------------------------------------------
  // Against the local server

  void thePageReadsTheCacheWithTheDefaultBadge() {
    auto p = open();
    QCOMPARE(names(*p.page), std::string("Backlog,Todo,In Progress,Done,Canceled,"));
    const auto todo = *p.page->status(idNamed(*p.page, "Todo"));
    QVERIFY(todo.isDefault && todo.lastInGroup);
    // The flag is counted over the whole list: exactly one status may be the default.
    QCOMPARE(std::ranges::count_if(p.page->statuses(), &StatusSettingRecord::isDefault), 1);
    // Five bands and statuses, the labels' heading and the labels.
    QCOMPARE(p.page->rows()->count(), 11 + int(p.page->labelRecords().size()));
    QVERIFY(p.page->label(idNamed(*p.page, "Bug")));
  }

  void editorsCreateUpdateAndDelete() {
    auto p = open();
    auto& page = *p.page;
    // Waits until a record of that name is on the page, which shows that a save has come back to
    // it and not merely been sent.
    const auto load = [&](const char* name) {
      return QTest::qWaitFor([&] { return !idNamed(page, name).empty(); }, 10000);
    };

    StatusEditor create;
    create.open(&page, std::nullopt);
    // The name will be trimmed and the description won't; the body below must show both. Group and
    // colour aren't touched, so the editor's defaults are sent.
    create.setName("  Review\t");
    create.setDescription(" as typed ");
    QVERIFY(create.save());
    QVERIFY(load("Review"));
    const auto review = idNamed(page, "Review");
    auto body = sent("create_state").at(0);
    QVERIFY2(body.find("\"name\":\"Review\",\"kind\":\"started\",\"color\":\"#D9822B\","
                       "\"description\":\" as typed \"") != std::string::npos,
             body.c_str());

    StatusEditor edit;
    // The editor gets a copy of the record as it is now and compares with it on save. With just
    // the colour changed, the other fields in the patch are null.
    edit.open(&page, *page.status(review));
    edit.setColor("#30A46C");
    QVERIFY(edit.save());
    QVERIFY(waitSent("update_state", 1));
    body = sent("update_state").at(0);
    QVERIFY2(
        body.find(
            "\"patch\":{\"name\":null,\"color\":\"#30A46C\",\"description\":null,\"kind\":null") !=
            std::string::npos,
        body.c_str());

    LabelEditor label;
    label.open(&page, std::nullopt);
    // The colour isn't set, so the label is created with the default one, and the empty
    // description goes as an empty string, not as null.
    label.setName(" Rust ");
    QVERIFY(label.save());
    QVERIFY(load("Rust"));
    body = sent("create_label").at(0);
    QVERIFY2(body.find("\"name\":\"Rust\",\"color\":\"#3E63DD\",\"description\":\"\"") !=
                 std::string::npos,
             body.c_str());
    LabelEditor relabel;
    relabel.open(&page, *page.label(idNamed(page, "Rust")));
    // Only the name differs from the opened record, so colour and description are null in the
    // patch.
    relabel.setName("Rusty");
    QVERIFY(relabel.save());
    QVERIFY(load("Rusty"));
    body = sent("update_label").at(0);
    QVERIFY2(body.find("\"patch\":{\"name\":\"Rusty\",\"color\":null,\"description\":null}") !=
                 std::string::npos,
             body.c_str());

    // The id is kept from before the deletion, because the label can't be looked up by name
    // afterwards.
    const auto rusty = idNamed(page, "Rusty");
    page.deleteLabel(QString::fromStdString(rusty));
    QVERIFY(QTest::qWaitFor([&] { return !page.label(rusty); }, 10000));
    QVERIFY2(
        sent("delete_label").at(0).find("{\"type\":\"delete_label\",\"id\":\"" + rusty + "\"}") !=
            std::string::npos,
        sent("delete_label").at(0).c_str());
    // No save in the whole sequence may have left a banner, even one whose result isn't checked
    // above.
    QVERIFY(!p.model->errorMessage());
  }

  void aDeletedStatusMovesItsTasks() {
    auto p = open();
    auto& page = *p.page;
    const auto progress = idNamed(page, "In Progress");
    const auto done = idNamed(page, "Done");
    // Both counts are read before the deletion, since the first status is gone after it and the
    // other one's count changes.
    const auto moved = page.status(progress)->tasks;
    const auto had = page.status(done)->tasks;
    // With no tasks to move, the sum at the end would prove nothing.
    QVERIFY(moved > 0);
    StatusDeletion deletion;
    // Page and status are set by property name and have to be there before open(), which works out
    // the receiving status from them.
    deletion.setProperty("page", QVariant::fromValue(&page));
    deletion.setProperty("statusId", QString::fromStdString(progress));
    deletion.open();
    // No other Started status: the next one by position.
    QCOMPARE(deletion.target().toStdString(), done);
    // Four of the five statuses remain as possible receivers; the one being deleted isn't offered.
    QCOMPARE(deletion.others().size(), qsizetype(4));
    QCOMPARE(deletion.moveLabel(), StatusRules::moveLabel(moved));
    QVERIFY(deletion.remove());
    QVERIFY(QTest::qWaitFor([&] { return !page.status(progress); }, 10000));
    QVERIFY2(sent("delete_state").at(0).find("\"move_to\":\"" + done + "\"") != std::string::npos,
             sent("delete_state").at(0).c_str());
    // The count may follow later than the removal, so it is waited for: Done must end with its own
    // tasks and the moved ones.
    QTRY_COMPARE_WITH_TIMEOUT(page.status(done)->tasks, had + moved, 10000);
  }

  void aDropSendsItsPositionAndARefusalRestoresTheOrder() {
    auto p = open();
    auto& page = *p.page;
    // A second Started status at the end, then dragged above In Progress.
    StatusEditor create;
    create.open(&page, std::nullopt);
    create.setName("Review");
    QVERIFY(create.save());
    QVERIFY(QTest::qWaitFor([&] { return !idNamed(page, "Review").empty(); }, 10000));
    // A new status goes to the end of the list whatever its group. names() follows position, so
    // Review stands after Canceled although it is a Started one.
    QCOMPARE(names(page), std::string("Backlog,Todo,In Progress,Done,Canceled,Review,"));
    const auto review = QString::fromStdString(idNamed(page, "Review"));
    const auto progress = QString::fromStdString(idNamed(page, "In Progress"));

    page.move(review, progress);
    // The list changes at once.
    QCOMPARE(names(page), std::string("Backlog,Todo,Review,In Progress,Done,Canceled,"));
    QVERIFY(waitSent("update_state", 1));
    QVERIFY2(sent("update_state").at(0).find("\"position\":2.5") != std::string::npos,
             sent("update_state").at(0).c_str());
    QTRY_COMPARE_WITH_TIMEOUT(page.status(review.toStdString())->position, 2.5, 10000);

    // Refused: the banner, and the read after it puts it back.
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"admins only\"}");
    // The same call now has the opposite effect: Review already stands above In Progress, so this
    // drop takes it below.
    page.move(review, progress);
    QCOMPARE(names(page), std::string("Backlog,Todo,In Progress,Review,Done,Canceled,"));
    QTRY_VERIFY_WITH_TIMEOUT(p.model->errorMessage().has_value(), 10000);
    // Polled, as the old order comes back only with the read that follows the refusal.
    QTRY_COMPARE_WITH_TIMEOUT(names(page),
                              std::string("Backlog,Todo,Review,In Progress,Done,Canceled,"), 10000);
    // The refused drop was sent too, so the log holds two; the drops below must leave it at that.
    QCOMPARE(sent("update_state").size(), std::size_t(2));
    // Dropped onto another group's row or onto itself: nothing changes or goes out.
    page.move(review, QString::fromStdString(idNamed(page, "Todo")));
    page.move(review, review);
    // An id the page doesn't know is ignored in the same way as a drop onto another group.
    page.move("not a status", progress);
    QCOMPARE(names(page), std::string("Backlog,Todo,Review,In Progress,Done,Canceled,"));
    QCOMPARE(sent("update_state").size(), std::size_t(2));
  }

  void twoQuickDropsOfOneStatusEndAtTheSecond() {
    auto p = open();
    auto& page = *p.page;
    const auto todo = QString::fromStdString(idNamed(page, "Todo"));
    StatusEditor create;
    create.open(&page, std::nullopt);
    create.setName("Triage");
    create.setKind(int(K::unstarted));
    QVERIFY(create.save());
    QVERIFY(QTest::qWaitFor([&] { return !idNamed(page, "Triage").empty(); }, 10000));
    const auto triage = QString::fromStdString(idNamed(page, "Triage"));
    // Todo goes below Triage, held at the server; then back above it before that lands.
    live->server->clear_requests();
    live->server->hang_next("POST", "/v1/mutations");
    page.move(todo, triage);
    // Makes sure that the first drop is at the server and unanswered before the second one is
    // made; otherwise the test might not meet the overlap at all.
    QVERIFY(test::wait_for_hung(*live->server));
    page.move(todo, triage);
    QCOMPARE(names(page).find("Todo,Triage,") != std::string::npos, true);
    // The position the page worked out for the second drop. It must still hold after both answers,
    // so the answer to the first may not put the older one back.
    const double second = page.status(todo.toStdString())->position;
    // The second waits for the first's answer.
    QTest::qWait(100);
    QCOMPARE(sent("update_state").size(), std::size_t(1));
    live->server->release_hung();
    QVERIFY(waitSent("update_state", 2));
    QTRY_COMPARE_WITH_TIMEOUT(page.status(todo.toStdString())->position, second, 10000);
    QVERIFY(names(page).find("Todo,Triage,") != std::string::npos);
    // Exactly two: the first answer must not cause a further send of the same move.
    QCOMPARE(sent("update_state").size(), std::size_t(2));
  }

  void aMembersStatusAndLabelWritesAreRefused() {
    auto options = live->options();
    // The copied options get a credential store of their own, so this sign-in doesn't mix with
    // credentials kept by the shared one. The client also has its own file.
    options.credentials = std::make_shared<MemoryCredentialStore>();
    auto client = test::make_client(live->server->url(), live->dir->file("alan"), options);
    test::sign_in(*client, "alan@vusk.test", "Alan Turing");
    const auto ws = live->seed.workspace.str();
    // The lists read below come from what the client has synced, so the sync has to finish first.
    QVERIFY(client->sync(ws).wait().has_value());
    const auto statuses = client->statusSettings(ws).value();
    const auto labels = client->labelSettings(ws).value();
    // True only for an answer from the server with status 403. A success or any other kind of
    // error, such as a failed connection, doesn't count as a refusal.
    const auto refused = [](const Result<void>& r) {
      const auto* e = r ? nullptr : r.error().get_if<CoreError::Server>();
      return e && e->status == 403;
    };
    // The calls go straight to the client, with no page in between to hold them back, so the
    // server itself has to refuse. Each is waited for before the next is made.
    QVERIFY(refused(client->moveStatus(ws, statuses[1].id, 9.5).wait()));
    QVERIFY(refused(client->deleteStatus(ws, statuses[0].id, statuses[1].id).wait()));
    QVERIFY(refused(client->deleteLabel(ws, labels[0].id).wait()));
    const auto created = client->createStatus(ws, "Mine", K::started, "#D9822B", "").wait();
    // Here it is enough that the error came from the server; the status code isn't compared, as
    // the helper above takes a result without a value.
    QVERIFY(!created && created.error().is<CoreError::Server>());
  }
};

VUSK_QT_TEST(StatusesTest)

#include "statuses_test.moc"
