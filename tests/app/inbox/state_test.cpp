// The inbox's state without a server: what a new box or kind clears, what a moved selection
// clears, and the item a link or a notification opens.

#include <QSignalSpy>
#include <QtTest>

#include "app/inbox/InboxState.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "tests/app/model/model_env.h"

using namespace vusk;
using namespace vusk::app;
// The inbox feature's state; vusk::InboxState is the synced record of the same name.
using State = vusk::inbox::InboxState;
using vusk::test::modelEnv;

class InboxStateTest : public QObject {
  Q_OBJECT

 private slots:
  void anotherListClearsTheOpenAndHeldItems() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    State s(m);
    QCOMPARE(m.stateAt(StateKey::inbox), &s);
    QSignalSpy box(&s, &State::inboxBoxChanged);
    QSignalSpy selected(&s, &State::inboxSelectedChanged);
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

  void aMovedSelectionLetsTheHeldRowsGo() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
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
    AppModel m(modelEnv(dir));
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
};

QTEST_MAIN(InboxStateTest)
#include "state_test.moc"
