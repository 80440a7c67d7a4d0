/*
 * Checks how modals are shown and closed through one slot per window. A presenter writes its modal
 * into the slot of its window, and a host watches that slot, closes what it holds by id and hands
 * results back to the presenter. The slot is the chat pane set on an ancestor item, or else the
 * shared main slot, so a pane has to be set before the presenters and hosts below it start. Escape
 * goes through the host of the window that got the key, and is held back by modifiers, an open
 * gate or an input method that is composing.
 */
#include "app/kit/Modal.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/kit/Env.h"

namespace vusk::kit {
namespace {

// A window's slot as the session core and the chat pane hold it: every assignment notifies.
class FakeSlot : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant modal READ modal WRITE setModal NOTIFY modalChanged)

 public:
  [[nodiscard]] QVariant modal() const { return modal_; }
  // Stores without comparing, so the number of signals is the number of writes, and tests count
  // them to prove that a write did not happen.
  void setModal(const QVariant& modal) {
    modal_ = modal;
    emit modalChanged();
  }
  // An empty slot reads as an empty id. The cast is there because the read takes a non-const
  // object.
  [[nodiscard]] QString heldId() const {
    const auto held = modal_slot::read(const_cast<FakeSlot*>(this));
    return held ? held->id() : QString();
  }

 signals:
  void modalChanged();

 private:
  QVariant modal_;
};

// A focused control that is composing text with an input method.
class ComposingInput : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QString preeditText READ preeditText CONSTANT)

 public:
  // Tests write this directly; other code can reach it through the property without knowing the
  // class.
  QString preedit;
  [[nodiscard]] QString preeditText() const { return preedit; }
};

// Items and windows need a running QGuiApplication, so one is made before the first test and
// deleted after the last.
class App : public testing::Environment {
 public:
  void SetUp() override {
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static and
    // outlive this method.
    static int argc = 1;
    static char name[] = "app_kit_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QGuiApplication* app_ = nullptr;
};
// Registered while globals are initialised, before the tests run. GoogleTest owns the environment
// and deletes it, so nothing here may.
[[maybe_unused]] testing::Environment* const app = testing::AddGlobalTestEnvironment(new App);

// Does by hand what the QML engine does for an object it creates: properties between classBegin
// and componentComplete are the engine's usual order, here the source comes first. The parent
// matters, as it leads to the slot that the presenter writes to.
std::unique_ptr<ModalPresenter> presenter(QObject* parent, const char* source) {
  auto p = std::make_unique<ModalPresenter>(parent);
  p->setSource(QUrl(QString::fromLatin1(source)));
  p->classBegin();
  p->componentComplete();
  return p;
}

class ModalSlotTest : public testing::Test {
 protected:
  void SetUp() override { ModalSlots::shared().setMain(&main); }
  // The registry is shared by all tests and the slot dies with this fixture, so the pointer has to
  // be taken back.
  void TearDown() override { ModalSlots::shared().setMain(nullptr); }

  FakeSlot main;
  QQuickItem view;
};

TEST_F(ModalSlotTest, PresentersReplaceButClearOnlyTheirOwn) {
  auto a = presenter(&view, "qrc:/A.qml");
  auto b = presenter(&view, "qrc:/B.qml");
  QSignalSpy stores(&main, &FakeSlot::modalChanged);

  // Set before presenting, so that the modal written to the slot already carries them.
  a->setProperties({{"title", "first"}});
  a->setPresented(true);
  EXPECT_EQ(main.heldId(), a->modalId());
  EXPECT_EQ(modal_slot::read(&main)->properties().value("title"), "first");
  b->setPresented(true);
  EXPECT_EQ(main.heldId(), b->modalId());
  a->setPresented(false);  // B's modal stays
  EXPECT_EQ(main.heldId(), b->modalId());
  EXPECT_TRUE(a->modalId() != b->modalId());

  // The host closes by id: the presenter's flag goes first, the slot is empty at once.
  ModalHostLogic host;
  host.setHost(&view);
  host.componentComplete();
  // The host was made after B was presented, and still finds it when it completes.
  EXPECT_EQ(host.currentId(), b->modalId());
  host.close(a->modalId());  // not the one shown: nothing
  EXPECT_TRUE(b->presented());
  host.close(b->modalId());
  EXPECT_FALSE(b->presented());
  EXPECT_TRUE(main.heldId().isEmpty());
  EXPECT_TRUE(host.currentId().isEmpty());
  EXPECT_EQ(stores.count(), 3);  // a, b, the host's clear; b's own false found it empty
}

TEST_F(ModalSlotTest, AnItemKeepsTheContentOfItsFirstValue) {
  auto p = presenter(&view, "qrc:/Item.qml");
  // A valid item presents by itself, without a call to setPresented.
  p->setItem(QVariant(QStringLiteral("task 1")));
  const QString first = main.heldId();
  EXPECT_EQ(first, p->modalId());
  EXPECT_EQ(modal_slot::read(&main)->properties().value("item"), "task 1");
  QSignalSpy stores(&main, &FakeSlot::modalChanged);
  // The modal is already up, so a second value neither writes to the slot nor changes what the
  // content was given.
  p->setItem(QVariant(QStringLiteral("task 2")));
  EXPECT_EQ(stores.count(), 0);
  EXPECT_EQ(modal_slot::read(&main)->properties().value("item"), "task 1");

  modal_slot::read(&main)->close();  // the host's close reaches the presenter
  // An invalid variant is the "nothing presented" state of an item, as false is for the flag.
  EXPECT_FALSE(p->item().isValid());
  EXPECT_TRUE(main.heldId().isEmpty());
}

TEST_F(ModalSlotTest, AChatWindowUsesItsPaneAndNeverTheMainSlot) {
  FakeSlot pane;
  QQuickItem chatRoot;
  QQuickItem chatView;
  chatView.setParentItem(&chatRoot);
  // Set on the root, so both the host on the root and the presenter on the view below it find the
  // pane.
  Env::of(&chatRoot)->setChatPane(&pane);

  ModalHostLogic chatHost;
  chatHost.setHost(&chatRoot);
  chatHost.componentComplete();
  auto mainPresenter = presenter(&view, "qrc:/Main.qml");
  mainPresenter->setPresented(true);
  EXPECT_TRUE(chatHost.currentId().isEmpty());  // the main window's modal is not the chat's

  auto chatPresenter = presenter(&chatView, "qrc:/Chat.qml");
  chatPresenter->setPresented(true);
  EXPECT_EQ(pane.heldId(), chatPresenter->modalId());
  EXPECT_EQ(main.heldId(), mainPresenter->modalId());
  EXPECT_EQ(chatHost.currentId(), chatPresenter->modalId());
  // The modal carries its pane along, so its content can be tied to the chat window it was opened
  // from.
  EXPECT_EQ(modal_slot::read(&pane)->chatPane(), &pane);
}

TEST_F(ModalSlotTest, AModalOutlivesItsPresenterAndResultsFindLivingOnesOnly) {
  auto p = presenter(&view, "qrc:/Confirm.qml");
  p->setPresented(true);
  const QString id = p->modalId();
  ModalHostLogic host;
  host.setHost(&view);
  host.componentComplete();

  QSignalSpy done(p.get(), &ModalPresenter::done);
  host.close(id);
  // Closing empties the slot but keeps the way from the id to its presenter, so a result may come
  // after it.
  host.deliver(id, true);  // after the close, as a confirm does
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.front().front().toBool(), true);

  // The id belongs to the presenter, not to one showing: presented again, the modal has the same
  // id as before.
  p->setPresented(true);
  p.reset();
  EXPECT_EQ(main.heldId(), id);  // still shown
  host.deliver(id, true);        // nobody to tell
  host.close(id);
  EXPECT_TRUE(main.heldId().isEmpty());
}

// The gate counts as open while at least one owner holds it. Destroying an owner releases its
// hold, so a field that goes away without closing cannot block Escape for good.
TEST_F(ModalSlotTest, TheGateDropsOwnersThatGoAway) {
  EscapeGate& gate = EscapeGate::shared();
  auto owner = std::make_unique<QObject>();
  QObject other;
  gate.open(owner.get());
  gate.open(&other);
  EXPECT_TRUE(gate.isOpen());
  gate.close(&other);
  EXPECT_TRUE(gate.isOpen());
  owner.reset();
  EXPECT_FALSE(gate.isOpen());
}

// Two windows, each with its own host and slot.
class EscapeTest : public testing::Test {
 protected:
  // Both slots are in place before the hosts look for theirs. The windows must be exposed first,
  // as the tests send them real key events.
  void SetUp() override {
    ModalSlots::shared().setMain(&mainSlot);
    Env::of(chatWindow.contentItem())->setChatPane(&paneSlot);
    for (QQuickWindow* window : {&mainWindow, &chatWindow}) {
      window->resize(400, 300);
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    mainHost.setHost(mainWindow.contentItem());
    mainHost.componentComplete();
    chatHost.setHost(chatWindow.contentItem());
    chatHost.componentComplete();
  }
  void TearDown() override { ModalSlots::shared().setMain(nullptr); }

  FakeSlot mainSlot;
  FakeSlot paneSlot;
  QQuickWindow mainWindow;
  QQuickWindow chatWindow;
  // Declared after the slots and windows, so the hosts are destroyed before what they point to.
  ModalHostLogic mainHost;
  ModalHostLogic chatHost;
};

TEST_F(EscapeTest, ClosesOnlyItsOwnWindowsModalAndOnlyPlainEscape) {
  auto p = presenter(mainWindow.contentItem(), "qrc:/Sheet.qml");
  // A host watches for Escape only while its own slot holds a modal.
  EXPECT_FALSE(mainHost.escapeWatched());
  p->setPresented(true);
  EXPECT_TRUE(mainHost.escapeWatched());
  EXPECT_FALSE(chatHost.escapeWatched());

  QTest::keyClick(&chatWindow, Qt::Key_Escape);
  EXPECT_TRUE(p->presented()) << "Escape in another window";
  // Escape with any one of these held is another shortcut and must leave the modal open, the
  // keypad flag included.
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                    Qt::MetaModifier, Qt::KeypadModifier}) {
    QTest::keyClick(&mainWindow, Qt::Key_Escape, held);
    EXPECT_TRUE(p->presented()) << held;
  }
  QTest::keyClick(&mainWindow, Qt::Key_Q);
  EXPECT_TRUE(p->presented());

  QObject chipField;
  // The gate is shared by the whole process, so it has to be closed again, or Escape would stay
  // blocked here and in later tests.
  EscapeGate::shared().open(&chipField);
  QTest::keyClick(&mainWindow, Qt::Key_Escape);
  EXPECT_TRUE(p->presented()) << "the gate is open";
  EscapeGate::shared().close(&chipField);

  QTest::keyClick(&mainWindow, Qt::Key_Escape);
  EXPECT_FALSE(p->presented());
  EXPECT_TRUE(mainSlot.heldId().isEmpty());
  EXPECT_FALSE(mainHost.escapeWatched());
}

TEST_F(EscapeTest, LeavesEscapeToAComposingInputAndAChatWindowClosesItsOwn) {
  ComposingInput input;
  input.setParentItem(chatWindow.contentItem());
  // The input has active focus only once its window is active, which the window system grants
  // later; hence the wait below before the first key.
  chatWindow.requestActivate();
  input.forceActiveFocus();
  auto p = presenter(chatWindow.contentItem(), "qrc:/Pinned.qml");
  p->setPresented(true);
  EXPECT_EQ(paneSlot.heldId(), p->modalId());
  EXPECT_TRUE(mainSlot.heldId().isEmpty());

  ASSERT_TRUE(QTest::qWaitFor([&] { return chatWindow.activeFocusItem() == &input; }));
  input.preedit = QStringLiteral("ka");
  QTest::keyClick(&chatWindow, Qt::Key_Escape);
  EXPECT_TRUE(p->presented()) << "the input method composes";
  // From here the input keeps its focus but composes nothing, so the last Escape shows that the
  // preedit text held it back, not the focus.
  input.preedit.clear();
  // The modal is in the chat window's slot, so the main window's host has nothing to close.
  QTest::keyClick(&mainWindow, Qt::Key_Escape);
  EXPECT_TRUE(p->presented());
  QTest::keyClick(&chatWindow, Qt::Key_Escape);
  EXPECT_FALSE(p->presented());
  EXPECT_TRUE(paneSlot.heldId().isEmpty());
}

}  // namespace
}  // namespace vusk::kit

#include "modal_test.moc"
