// The members table's drawn rows: what a row's face draws and where, the places it gives the
// buttons over it, and those buttons' clicks.

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "app/kit/Env.h"
#include "app/kit/LayoutScale.h"
#include "app/sharing/BareButton.h"
#include "app/sharing/MemberItem.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::sharing;

namespace {

struct FaceFacts {
  QString name = QStringLiteral("Grace Hopper");
  bool isMe = false;
  bool owner = false;
  bool menus = true;
};

std::unique_ptr<MemberItem> faceOf(const FaceFacts& f, double width = 900, double height = 52) {
  auto face = std::make_unique<MemberItem>();
  face->setSize({width, height});
  face->setName(f.name);
  face->setDetail(QStringLiteral("grace@vusk.test"));
  face->setLastActive(QStringLiteral("2 hr ago"));
  face->setRoleTitle(QStringLiteral("Admin"));
  face->setIsMe(f.isMe);
  face->setOwner(f.owner);
  face->setMenus(f.menus);
  return face;
}

const MemberItem::Text* textOf(const std::vector<MemberItem::Text>& texts, const QString& t) {
  const auto found =
      std::find_if(texts.begin(), texts.end(), [&](const auto& x) { return x.text == t; });
  return found == texts.end() ? nullptr : &*found;
}

QImage painted(MemberItem& face) {
  QImage image(face.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  face.paint(&painter);
  return image;
}

}  // namespace

class SharingRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { kit::LayoutScale::shared().setValue(1.0); }

  // The owner reads "Owner" where the others have their role; one's own row adds "you" right
  // after the name.
  void rowTexts_data() {
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<bool>("owner");
    QTest::newRow("member") << false << false;
    QTest::newRow("owner, you") << true << true;
    QTest::newRow("admin, you") << true << false;
  }
  void rowTexts() {
    QFETCH(bool, isMe);
    QFETCH(bool, owner);
    const auto face = faceOf({.isMe = isMe, .owner = owner});
    const auto texts = face->texts();
    const auto* name = textOf(texts, QStringLiteral("Grace Hopper"));
    QVERIFY(name);
    QVERIFY(textOf(texts, QStringLiteral("grace@vusk.test")));
    QVERIFY(textOf(texts, QStringLiteral("2 hr ago")));
    const auto* you = textOf(texts, QStringLiteral("you"));
    QCOMPARE(you != nullptr, isMe);
    if (you) QCOMPARE(you->at.x(), name->at.x() + name->width + 4);
    const QRectF role = face->roleBox();
    const auto* title = textOf(texts, owner ? QStringLiteral("Owner") : QStringLiteral("Admin"));
    QVERIFY(title);
    QVERIFY(!textOf(texts, owner ? QStringLiteral("Admin") : QStringLiteral("Owner")));
    QCOMPARE(title->at.x(), role.x() + 10);
    QVERIFY(face->spoken().contains(owner ? QStringLiteral("Owner") : QStringLiteral("Grace")));
    QCOMPARE(face->spoken().contains(QStringLiteral("you")), isMe);
  }

  // A name longer than its column is cut, and "you" still fits after it.
  void longNameKeepsYou() {
    const QString name = QStringLiteral("Augusta Ada King, Countess of Lovelace ").repeated(4);
    const auto face = faceOf({.name = name, .isMe = true}, 700);
    const auto texts = face->texts();
    const auto& shown = texts.front();
    QVERIFY(shown.text.endsWith(QChar(0x2026)));
    const auto* you = textOf(texts, QStringLiteral("you"));
    QVERIFY(you);
    const double columnEnd = face->roleBox().x() - 12 - 90 - 12;
    QVERIFY(you->at.x() + you->width <= columnEnd + 0.5);
    QVERIFY(you->at.x() > shown.at.x() + 100);
  }

  // The buttons' places follow the width and the layout scale; a framed face stands its row at
  // its bottom, under the rule.
  void boxesFollowScale() {
    const auto face = faceOf({}, 900);
    QSignalSpy moved(face.get(), &MemberItem::boxesChanged);
    QCOMPARE(face->roleBox(), QRectF(900 - 12 - 28 - 12 - 110, 12, 110, 28));
    QCOMPARE(face->moreBox(), QRectF(900 - 12 - 28, 12, 28, 28));
    QCOMPARE(face->avatarBox(), QRectF(16, 12, 28, 28));
    face->setWidth(800);
    QVERIFY(!moved.isEmpty());
    QCOMPARE(face->moreBox().x(), 800.0 - 12 - 28);
    kit::LayoutScale::shared().setValue(1.5);
    face->setHeight(79);
    face->setFramed(true);
    // The name column counts the avatar unscaled, as the table's header row does.
    QCOMPARE(face->roleBox(), QRectF(800 - 28 - 18 - 18 - 165, 1 + 18, 165, 42));
    QCOMPARE(face->moreBox(), QRectF(face->roleBox().right() + 18, 1 + 18, 42, 42));
    QCOMPARE(face->avatarBox(), QRectF(24, 1 + 18, 42, 42));
    // The texts follow the text scale; what was shaped at 1.0 is not drawn again at 1.5.
    const double before = face->texts().front().width;
    kit::Env::of(face.get())->setTextScale(1.5);
    QCOMPARE(face->texts().front().font.pixelSize(), 20);
    QVERIFY(face->texts().front().width > before * 1.4);
  }

  // The role field is drawn for a member and not for the owner; the member menu's dots only
  // with menus, its fill only while its button is hovered or held.
  void drawnParts() {
    const auto member = faceOf({});
    const auto owner = faceOf({.isMe = true, .owner = true, .menus = false});
    const QRectF role = member->roleBox();
    const QPoint roleEdge(static_cast<int>(role.center().x()), static_cast<int>(role.y()));
    QVERIFY(qAlpha(painted(*member).pixel(roleEdge)) > 0);
    QCOMPARE(qAlpha(painted(*owner).pixel(roleEdge)), 0);
    const QRectF more = member->moreBox();
    const QPoint dots = more.center().toPoint();
    const QPoint corner = (more.topLeft() + QPointF(3, 3)).toPoint();
    auto shown = painted(*member);
    QVERIFY(qAlpha(shown.pixel(dots)) > 0 || qAlpha(shown.pixel(dots + QPoint(3, 0))) > 0);
    QCOMPARE(qAlpha(shown.pixel(corner)), 0);
    member->setMoreLit(true);
    QVERIFY(qAlpha(painted(*member).pixel(corner)) > 0);
    const QImage none = painted(*owner);
    for (int x = static_cast<int>(more.x()); x < more.right(); ++x)
      QCOMPARE(qAlpha(none.pixel(x, dots.y())), 0);
  }

  // A press and release over the button clicks it once; one that ends elsewhere does not; the
  // space bar clicks it when it has the focus; a hidden button is not hovered.
  // A row leaves its themed parent while it is destroyed, and its Env falls back to the
  // standard theme then: that change must not reach the row's drawing, which is gone by then.
  void destroyedUnderTheme() {
    QQuickItem parent;
    kit::Env::of(&parent)->setTheme(kit::Theme::presets().at(1));
    auto face = faceOf({});
    face->setParentItem(&parent);
    QVERIFY(kit::Env::of(face.get())->theme() == kit::Theme::presets().at(1));
    face.reset();
    QVERIFY(parent.childItems().isEmpty());
  }

  void buttonClicks() {
    QQuickWindow window;
    window.resize(200, 100);
    BareButton button(window.contentItem());
    button.setPosition({20, 20});
    button.setSize({40, 30});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(&button, &BareButton::clicked);
    QTest::mouseMove(&window, {30, 30});
    QTRY_VERIFY(button.hovered());
    QTest::mouseClick(&window, Qt::LeftButton, {}, {30, 30});
    QCOMPARE(clicks.size(), 1);
    QVERIFY(button.hasActiveFocus());
    QTest::mousePress(&window, Qt::LeftButton, {}, {30, 30});
    QVERIFY(button.down());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {150, 80});
    QCOMPARE(clicks.size(), 1);
    QVERIFY(!button.down());
    QTest::keyClick(&window, Qt::Key_Space);
    QCOMPARE(clicks.size(), 2);
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(clicks.size(), 2);
    button.setVisible(false);
    QVERIFY(!button.hovered());
  }
};

VUSK_QT_TEST(SharingRowsTest)
#include "rows_test.moc"
