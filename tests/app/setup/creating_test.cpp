// The creator's steps: the workspace's name and icon, invitations with their chips, link and
// domain switch, starter content and the phone's QR code, by rule and against the local server.

#include <qrencode.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "app/kit/ChipFlow.h"
#include "app/model/SessionCore.h"
#include "app/setup/CreatingSteps.h"
#include "app/setup/QRCode.h"
#include "app/setup/SetupState.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::setup;

namespace {

QImage smallPicture() {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

std::size_t countRequests(const local::Server& server, std::string_view method,
                          std::string_view path) {
  return server.requests(method, path).size();
}

}  // namespace

// Named, not file-local: the test's lambdas hold one, and GCC warns of a class holding a
// file-local type outside the main file, which this source is in a unity build.
namespace creating_test {

// A window drawn by the software renderer holding one chip flow over the invite step's chips.
struct ChipScene {
  QQuickWindow window;
  kit::ChipFlow* flow = new kit::ChipFlow(window.contentItem());
  explicit ChipScene(InviteStepLogic& invite, double width, QSize size = {400, 600}) {
    window.resize(size);
    window.setColor(Qt::white);
    flow->setPosition({10, 10});
    flow->setWidth(width);
    QObject::connect(flow, &QQuickItem::implicitHeightChanged, flow,
                     [f = flow] { f->setHeight(f->implicitHeight()); });
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    flow->setFont(font);
    flow->setSpacing(6);
    flow->setChipHeight(26);
    flow->setRadius(6);
    flow->setLeading(9);
    flow->setTextGap(4);
    flow->setButtonSide(18);
    flow->setTrailing(4);
    flow->setCrossSide(9);
    flow->setFill(QColor(0, 0, 255, 40));
    flow->setInk(Qt::blue);
    flow->setCrossColor(Qt::blue);
    flow->setInvalidFill(QColor(255, 120, 0));
    flow->setInvalidInk(Qt::black);
    flow->setInvalidCross(Qt::black);
    flow->setTailWidth(120);
    flow->setTailHeight(26);
    flow->setProperty("textRole", "address");
    flow->setProperty("validRole", "valid");
    flow->setModel(invite.chips());
    QObject::connect(flow, &kit::ChipFlow::removed, &invite,
                     [&invite](int, const QString& text) { invite.remove(text); });
    window.show();
  }
  QImage grab() { return window.grabWindow(); }
};

}  // namespace creating_test
using creating_test::ChipScene;

namespace {

// The count of pixels of the rectangle close to the colour.
int chipPixelsNear(const QImage& image, const QRect& area, const QColor& color) {
  int near = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
              std::abs(c.blue() - color.blue()) <
          90)
        ++near;
    }
  return near;
}

}  // namespace

class SetupCreatingTest : public QObject {
  Q_OBJECT

 private slots:
  // The chip views' pictures come from the software renderer, whatever the machine has.
  void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

  void addressRules() {
    // What ends an address as it is typed: a tab does not.
    for (const QString& text :
         {QString(","), QString("a;"), QString("a b"), QString("a\n"), QString("a\r"),
          QString("a\v"), QString("a\f"), QString::fromUtf16(u"a\u0085"),
          QString::fromUtf16(u"a\u2028"), QString::fromUtf16(u"a\u2029")})
      QVERIFY2(endsAddress(text), qPrintable(text));
    for (const QString& text :
         {QString(""), QString("a\tb"), QString("ada@x.io"), QString::fromUtf16(u"a\u00A0b")})
      QVERIFY2(!endsAddress(text), qPrintable(text));
    QCOMPARE(invitePrimary(0), QString("Continue"));
    QCOMPARE(invitePrimary(1), QString("Send 1 invite"));
    QCOMPARE(invitePrimary(2), QString("Send 2 invites"));
    QCOMPARE(shownLink("https://join.x/https://a http://b"), QString("join.x/a b"));
  }

  // Chips: lower-cased, each once, invalid ones kept; the count takes the draft's pieces as
  // they are; the check names the invalid chips in their order and sends nothing.
  void chipsAndTheirCheck() {
    InviteStepLogic invite;
    invite.setDraft("Ada@X.io");
    QCOMPARE(invite.emails(), QStringList());
    QCOMPARE(invite.primary(), QString("Send 1 invite"));
    invite.setDraft("Ada@X.io,");
    QCOMPARE(invite.emails(), QStringList({"ada@x.io"}));
    QCOMPARE(invite.draft(), QString());
    invite.setDraft("ADA@x.io;");
    QCOMPARE(invite.emails(), QStringList({"ada@x.io"}));
    // A tab commits nothing, though its pieces count.
    invite.setDraft("b@x.io\tc@x.io");
    QCOMPARE(invite.emails().size(), 1);
    QCOMPARE(invite.primary(), QString("Send 3 invites"));
    invite.commit();
    QCOMPARE(invite.emails(), QStringList({"ada@x.io", "b@x.io", "c@x.io"}));
    invite.setDraft("foo bar@nodot d@x.io d@x.io ");
    QCOMPARE(invite.emails(),
             QStringList({"ada@x.io", "b@x.io", "c@x.io", "foo", "bar@nodot", "d@x.io"}));
    QCOMPARE(invite.chips()->count(), 6);
    QCOMPARE(invite.chips()->data(invite.chips()->index(3), KeyedList::FirstRole + 1).toBool(),
             false);
    QCOMPARE(invite.prompt(), QString("Add more, separated by commas"));
    int done = 0;
    connect(&invite, &InviteStepLogic::done, [&] { ++done; });
    bool sent = true;
    invite.send().then([&](bool ok) { sent = ok; });
    QVERIFY(!sent);
    QCOMPARE(invite.error(), QString("Check these addresses: foo, bar@nodot"));
    invite.remove("bar@nodot");
    QVERIFY(!invite.emails().contains("bar@nodot"));
    invite.send().then([&](bool ok) { sent = ok; });
    QCOMPARE(invite.error(), QString("Check this address: foo"));
    QCOMPARE(done, 0);
    invite.remove("foo");
    invite.remove("ada@x.io");
    invite.remove("b@x.io");
    invite.remove("c@x.io");
    invite.remove("d@x.io");
    QCOMPARE(invite.prompt(), QString("ada@example.com, alan@example.com"));
    // Nothing to send: in the flow Continue moves on; in a modal it waits for an address.
    QVERIFY(invite.canContinue());
    invite.send().then([&](bool ok) { sent = ok; });
    QCOMPARE(done, 1);
    invite.setProperty("modal", true);
    QVERIFY(!invite.canContinue());
    QCOMPARE(invite.shownLinkText(), QString("Making a link\u2026"));
  }

  // The chips lie where a wrapping row of items their size would put them, with the field
  // after the last: on its line while it fits, else first on the next; a chip wider than the
  // row still starts a line of its own.
  void chipsWrapAsARow() {
    InviteStepLogic invite;
    invite.setDraft(
        "ada@x.io, grace.hopper@example.com, al@x.io, a.very.long.address.indeed"
        "@example.com, foo, katherine.johnson@example.org, li@x.io, ");
    QQmlEngine engine;
    struct Case {
      double width, spacing, trail, inset, tail;
    };
    for (const Case c : {Case{300, 6, 0, 0, 120}, Case{300, 0, 6, 2, 140}, Case{200, 6, 0, 0, 200},
                         Case{520, 4, 0, 0, 60}, Case{120, 6, 0, 0, 30}}) {
      ChipScene scene(invite, c.width);
      kit::ChipFlow& flow = *scene.flow;
      flow.setSpacing(c.spacing);
      flow.setTrailSpace(c.trail);
      flow.setLineInset(c.inset);
      flow.setTailWidth(c.tail);
      flow.setTailHeight(26 + 2 * c.inset);
      QCOMPARE(flow.count(), 7);
      QQmlComponent component(&engine);
      component.setData("import QtQuick\nFlow { }", QUrl());
      std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem*>(component.create()));
      QVERIFY(row);
      row->setWidth(c.width);
      row->setProperty("spacing", c.spacing);
      std::vector<QQuickItem*> cells;
      for (int i = 0; i <= flow.count(); ++i) {
        auto* cell = new QQuickItem(row.get());
        const bool tail = i == flow.count();
        cell->setSize({tail ? c.tail : flow.chipRect(i).width() + c.trail, 26 + 2 * c.inset});
        cells.push_back(cell);
      }
      QMetaObject::invokeMethod(row.get(), "forceLayout");
      for (int i = 0; i < flow.count(); ++i) {
        const QRectF box = flow.chipRect(i);
        QCOMPARE(QPointF(box.x(), box.y() - c.inset), cells[std::size_t(i)]->position());
        // The remove button sits in the chip, after the text.
        const QRectF remove = flow.removeRect(i);
        QVERIFY(box.contains(remove));
        QCOMPARE(remove.right(), box.right() - 4);
      }
      QCOMPARE(QPointF(flow.tailX(), flow.tailY()), cells.back()->position());
      QCOMPARE(flow.implicitHeight(), row->implicitHeight());
      QCOMPARE(flow.implicitWidth(), row->implicitWidth());
    }
    // A larger text size measures every chip again.
    ChipScene small(invite, 300);
    const double before = small.flow->chipRect(3).width();
    QFont larger(QStringLiteral("Inter"));
    larger.setPixelSize(20);
    small.flow->setFont(larger);
    QVERIFY(small.flow->chipRect(3).width() > before * 1.3);
    ChipScene fresh(invite, 300);
    fresh.flow->setFont(larger);
    QCOMPARE(small.flow->chipRect(3), fresh.flow->chipRect(3));

    // A long paste is measured off the view's thread, a few chips at a time on it: the same
    // sizes either way, in the font's weight.
    InviteStepLogic pasted, typed;
    ChipScene atOnce(pasted, 300), fewAtATime(typed, 300);
    QFont medium(QStringLiteral("Inter"));
    medium.setPixelSize(13);
    medium.setWeight(QFont::Medium);
    atOnce.flow->setFont(medium);
    fewAtATime.flow->setFont(medium);
    QString all;
    for (int i = 0; i < 120; ++i) {
      const QString address = QStringLiteral("Person.%1.Mc-Wavy@example.org, ").arg(i * 7919);
      all += address;
      typed.setDraft(address);
      QCOMPARE(fewAtATime.flow->count(), i + 1);
    }
    pasted.setDraft(all);
    QCOMPARE(atOnce.flow->count(), 120);
    for (int i = 0; i < 120; ++i) QCOMPARE(atOnce.flow->chipRect(i), fewAtATime.flow->chipRect(i));
  }

  // Each chip draws its text in its ink over its fill (the invalid one in the invalid colours);
  // a click on a remove button removes that chip, a click elsewhere is left to what lies below;
  // after a removal, and when scrolled into view, every band shows what a flow made afresh shows.
  void chipsDrawAndRemove() {
    InviteStepLogic invite;
    QString pasted;
    for (int i = 0; i < 40; ++i) pasted += QStringLiteral("person%1@example.org, ").arg(i);
    invite.setDraft("foo, " + pasted);
    ChipScene scene(invite, 200);
    kit::ChipFlow& flow = *scene.flow;
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QCOMPARE(flow.count(), 41);
    QVERIFY(!flow.validAt(0));
    QVERIFY(flow.validAt(1));
    QImage image = scene.grab();
    const auto inWindow = [&](const QRectF& r) {
      return flow.mapRectToScene(r).toAlignedRect().adjusted(1, 1, -1, -1);
    };
    // Between the chip's left edge and its text: the fill alone.
    const QRectF plain = flow.chipRect(1);
    const QPoint edge = inWindow(plain).topLeft() + QPoint(4, 10);
    const QColor validFill = image.pixelColor(edge);
    QVERIFY2(validFill.blue() > 230 && validFill.red() < 230 && validFill.red() > 180,
             qPrintable(validFill.name()));
    QCOMPARE(image.pixelColor(inWindow(flow.chipRect(0)).topLeft() + QPoint(4, 10)),
             QColor(255, 120, 0));
    const QPointF origin = flow.textOrigin(1);
    const QRect text = inWindow(QRectF(origin, QSizeF(flow.removeRect(1).left() - origin.x(), 16)));
    QVERIFY(chipPixelsNear(image, text, Qt::blue) > 40);
    QCOMPARE(chipPixelsNear(image, text, Qt::black), 0);
    QVERIFY(chipPixelsNear(image, inWindow(flow.chipRect(0)), Qt::black) > 20);
    // The gap right of a chip is bare.
    const QRectF gap(plain.right() + 1, plain.top(), 200 - plain.right() - 2, plain.height());
    if (gap.width() > 2) QCOMPARE(chipPixelsNear(image, inWindow(gap), Qt::blue), 0);

    // A theme's new colours redraw every chip.
    flow.setInvalidFill(QColor(0, 160, 0));
    QTRY_COMPARE(scene.grab().pixelColor(inWindow(flow.chipRect(0)).topLeft() + QPoint(4, 10)),
                 QColor(0, 160, 0));

    QSignalSpy removed(&flow, &kit::ChipFlow::removed);
    const auto click = [&](QPointF at) {
      QTest::mouseClick(&scene.window, Qt::LeftButton, {}, flow.mapToScene(at).toPoint());
    };
    click(flow.chipRect(1).topLeft() + QPointF(4, 13));
    QCOMPARE(removed.count(), 0);
    click(flow.removeRect(0).center());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][1].toString(), QString("foo"));
    QCOMPARE(invite.emails().size(), 40);
    QCOMPARE(flow.textAt(0), QString("person0@example.org"));

    // A chip a line: five bands, the window showing the first two and a half.
    const auto afresh = [&](double y) {
      ChipScene fresh(invite, 200);
      fresh.flow->setY(y);
      [&] { QVERIFY(QTest::qWaitForWindowExposed(&fresh.window)); }();
      return fresh.grab();
    };
    QTRY_COMPARE(scene.grab(), afresh(10));
    flow.setY(-700);
    QTRY_COMPARE(scene.grab(), afresh(-700));
  }

  // Screen readers find the chips under the window as a list, each chip by its text with its
  // remove button, whose press removes it; the other chips' entries stay as they were.
  void chipsForScreenReaders() {
    qmlRegisterType<kit::ChipFlow>("ChipTest", 1, 0, "ChipFlow");
    InviteStepLogic invite;
    invite.setDraft("ada@x.io, foo, b@x.io, ");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport ChipTest\nWindow { width: 400; height: 200\n"
        "  Item { x: 10; y: 10; width: 300; height: 100\n"
        "    ChipFlow { objectName: 'chips'; width: 300; Accessible.role: "
        "Accessible.List\n"
        "      textRole: 'address'; font.pixelSize: 13; buttonSide: 18 } } }",
        QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    auto* flow = window->findChild<kit::ChipFlow*>("chips");
    flow->setModel(invite.chips());
    connect(flow, &kit::ChipFlow::removed, &invite,
            [&invite](int, const QString& text) { invite.remove(text); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Down from the window to the first list.
    std::function<QAccessibleInterface*(QAccessibleInterface*)> findList =
        [&](QAccessibleInterface* at) -> QAccessibleInterface* {
      if (at->role() == QAccessible::List) return at;
      for (int i = 0; i < at->childCount(); ++i)
        if (QAccessibleInterface* found = findList(at->child(i))) return found;
      return nullptr;
    };
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window.get());
    QAccessibleInterface* list = findList(top);
    QVERIFY(list);
    QCOMPARE(list, QAccessible::queryAccessibleInterface(flow));
    QCOMPARE(list->parent(), top);
    QCOMPARE(top->indexOfChild(list) >= 0, true);
    QCOMPARE(list->childCount(), 3);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, QStringList({"ada@x.io", "foo", "b@x.io"}));
    QAccessibleInterface* ada = list->child(0);
    QAccessibleInterface* foo = list->child(1);
    QCOMPARE(foo->role(), QAccessible::ListItem);
    QCOMPARE(list->indexOfChild(foo), 1);
    QCOMPARE(foo->parent(), list);
    QCOMPARE(foo->childCount(), 1);
    QAccessibleInterface* remove = foo->child(0);
    QCOMPARE(remove->role(), QAccessible::Button);
    QCOMPARE(remove->text(QAccessible::Name), QString("Remove foo"));
    QCOMPARE(remove->parent(), foo);
    QVERIFY(foo->rect().contains(remove->rect()));
    QCOMPARE(list->childAt(foo->rect().center().x(), foo->rect().center().y()), foo);
    QAccessibleActionInterface* action = remove->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList({QAccessibleActionInterface::pressAction()}));
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(invite.emails(), QStringList({"ada@x.io", "b@x.io"}));
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0), ada);
    QVERIFY(ada->isValid());
    QCOMPARE(list->child(1)->text(QAccessible::Name), QString("b@x.io"));
    QCOMPARE(list->indexOfChild(list->child(1)), 1);
  }

  void qrCodeBlocks() {
    const QString link = "vusk://device-link/123456789012345678901234?workspace=abcdefghijkl";
    const auto image = QRCode::image(link);
    QVERIFY(image);
    const QByteArray bytes = link.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    QVERIFY(code);
    const int modules = code->width;
    QCOMPARE(image->size(), QSize(modules * 8, modules * 8));
    // Each module is one 8 x 8 block of its colour: the finder's corner dark, its inner ring
    // light, and every pixel of a block alike.
    for (int y = 0; y < modules; ++y)
      for (int x = 0; x < modules; ++x) {
        const bool dark = code->data[y * modules + x] & 1;
        for (const QPoint p : {QPoint(0, 0), QPoint(7, 7), QPoint(3, 5)})
          QCOMPARE(qGray(image->pixel(x * 8 + p.x(), y * 8 + p.y())) < 128, dark);
      }
    QRcode_free(code);
    QCOMPARE(qGray(image->pixel(0, 0)), 0);
    QCOMPARE(qGray(image->pixel(8, 8)), 255);
    QVERIFY(!QRCode::image(QString()));
  }

  // Creating sends the trimmed name once; an icon follows as an update of the new workspace.
  // When that update fails the new id is kept, so Continue again only updates it.
  void workspaceCreatesOnce() {
    test::LiveServer live;
    auto m = live.start();
    WorkspaceStepLogic step;
    step.setApp(m.get());
    QCOMPARE(step.tileName(), QString("?"));
    step.setName("   ");
    QCOMPARE(step.tileName(), QString("   "));
    QVERIFY(!step.canContinue());
    bool ok = true;
    step.save().then([&](bool saved) { ok = saved; });
    QVERIFY(!ok);
    step.setName("  Acme\t");
    QVERIFY(step.canContinue());
    QSignalSpy done(&step, &WorkspaceStepLogic::done);

    // A picked file is squared, shown and uploaded.
    QTemporaryDir files;
    const QString logo = files.filePath("logo.png");
    QVERIFY(smallPicture().save(logo));
    step.upload(QUrl::fromLocalFile(logo));
    QTRY_VERIFY_WITH_TIMEOUT(!step.iconId().isEmpty(), 10000);
    QVERIFY(step.iconUrl().startsWith("data:image/png"));
    // Shown with the tile's rounded corners: the corner is clear, the middle is the picture.
    const QImage shown =
        QImage::fromData(QByteArray::fromBase64(step.iconUrl().section(',', 1).toLatin1()), "png");
    QVERIFY(!shown.isNull());
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 255);

    live.server->clear_requests();
    live.server->fail_next("POST", "/v1/mutations", 500, R"({"error":"down"})");
    ok = true;
    step.save().then([&](bool saved) { ok = saved; });
    QVERIFY(step.busy());
    QTRY_VERIFY_WITH_TIMEOUT(!step.busy(), 10000);
    QVERIFY(!ok);
    QVERIFY2(step.error().contains("Server"), qPrintable(step.error()));
    QCOMPARE(done.count(), 0);
    QCOMPARE(test::request_bodies(*live.server, "POST", "/v1/workspaces"),
             std::vector<std::string>({R"({"name":"Acme"})"}));

    step.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    QVERIFY(step.error().isEmpty());
    QCOMPARE(countRequests(*live.server, "POST", "/v1/workspaces"), std::size_t(1));
    const auto updates = test::sentMutations(*live.server, "update_workspace");
    QCOMPARE(updates.size(), std::size_t(2));
    QVERIFY2(updates.back().find("\"icon_id\":\"" + step.iconId().toStdString() + "\"") !=
                 std::string::npos,
             updates.back().c_str());
    QCOMPARE(done.count(), 1);
    const QString id = done.front().front().toString();
    const auto w = sessionWorkspace(m.get(), id);
    QVERIFY(w);
    QCOMPARE(w->name, std::string("Acme"));
    QCOMPARE(app::qs(w->iconId), step.iconId());

    // Without an icon, one call; editing, one update also when nothing changed, and done with
    // the id given.
    WorkspaceStepLogic plain;
    plain.setApp(m.get());
    plain.setName("Plain");
    live.server->clear_requests();
    ok = false;
    plain.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    QCOMPARE(countRequests(*live.server, "POST", "/v1/workspaces"), std::size_t(1));
    QCOMPARE(test::sentMutations(*live.server, "update_workspace").size(), std::size_t(0));

    WorkspaceStepLogic edit;
    edit.setApp(m.get());
    edit.setProperty("workspaceId", id);
    edit.prefill();
    QCOMPARE(edit.name(), QString("Acme"));
    QCOMPARE(edit.iconId(), step.iconId());
    QSignalSpy edited(&edit, &WorkspaceStepLogic::done);
    live.server->clear_requests();
    ok = false;
    edit.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    QCOMPARE(countRequests(*live.server, "POST", "/v1/workspaces"), std::size_t(0));
    QCOMPARE(test::sentMutations(*live.server, "update_workspace").size(), std::size_t(1));
    QCOMPARE(edited.front().front().toString(), id);

    // An id the session does not list leaves the fields as they were.
    WorkspaceStepLogic unknown;
    unknown.setApp(m.get());
    unknown.setProperty("workspaceId", "00000000-0000-0000-0000-00000000beef");
    unknown.prefill();
    QCOMPARE(unknown.name(), QString());
    QCOMPARE(unknown.iconId(), QString());
  }

  void inviteLinkAndCopy() {
    test::LiveServer live;
    auto m = live.start();
    InviteStepLogic invite;
    invite.setApp(m.get());
    invite.setProperty("workspaceId", QString::fromStdString(live.seed.workspace.str()));
    QVERIFY(invite.subtitle().contains(QString::fromStdString(m->workspace()->name)));
    QVERIFY(invite.hasDomain());
    QCOMPARE(invite.domainTitle(), QString("Anyone with an @vusk.test email can join"));
    invite.copyLink();
    QVERIFY(!invite.copied());
    invite.appear();
    QTRY_VERIFY_WITH_TIMEOUT(!invite.link().isEmpty(), 10000);
    QVERIFY(invite.link().startsWith("http://"));
    QCOMPARE(invite.shownLinkText(), invite.link().mid(7));
    invite.copyLink();
    QVERIFY(invite.copied());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList({"text/plain"}));
    QCOMPARE(QString::fromUtf8(data->data("text/plain")), invite.link());

    // A workspace the session does not list: no domain row, and the link fails quietly.
    InviteStepLogic elsewhere;
    elsewhere.setApp(m.get());
    elsewhere.setProperty("workspaceId", "not-an-id");
    QVERIFY(!elsewhere.hasDomain());
    QVERIFY(elsewhere.subtitle().contains(" join the workspace. "));
    QCOMPARE(elsewhere.domainDetail(), QString("They'll see it when they sign in."));
    bool loaded = false;
    elsewhere.loadLink().then([&] { loaded = true; });
    QTRY_VERIFY_WITH_TIMEOUT(loaded, 10000);
    QCOMPARE(elsewhere.link(), QString());
  }

  // The switch starts where the workspace stands and sends nothing; on and off at once reach
  // the server in that order and leave joining off.
  void domainSwitchInTurn() {
    test::LiveServer live;
    auto m = live.start();
    SetupState setup(*m);
    InviteStepLogic invite;
    invite.setApp(m.get());
    invite.setProperty("workspaceId", QString::fromStdString(live.seed.workspace.str()));
    live.server->clear_requests();
    invite.appear();
    QVERIFY(!invite.domainJoin());
    invite.setDomainJoin(true);
    invite.setDomainJoin(false);
    QTRY_VERIFY_WITH_TIMEOUT(test::sentMutations(*live.server, "update_workspace").size() == 2,
                             10000);
    const auto writes = test::sentMutations(*live.server, "update_workspace");
    QVERIFY2(writes[0].find(R"("domain_join":true)") != std::string::npos, writes[0].c_str());
    QVERIFY2(writes[1].find(R"("domain_join":false)") != std::string::npos, writes[1].c_str());
    QTRY_VERIFY_WITH_TIMEOUT(!m->workspace()->domainJoin, 10000);
    QVERIFY(!invite.domainJoin());
    // Showing the step again reads the workspace, still off, and sends nothing more.
    invite.appear();
    invite.setDomainJoin(false);
    bool flushed = false;
    setup
        .saveSetup(live.seed.workspace.str(), std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt)
        .then([&](bool) { flushed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(flushed, 10000);
    QCOMPARE(test::sentMutations(*live.server, "update_workspace").size(), std::size_t(2));
  }

  // A failed send shows its own text in the step, not an older banner's, and takes it off the
  // banner; pressing again sends every chip again.
  void inviteSendsAndFails() {
    test::LiveServer live;
    auto m = live.start();
    SetupState setup(*m);
    InviteStepLogic invite;
    invite.setApp(m.get());
    invite.setProperty("workspaceId", QString::fromStdString(live.seed.workspace.str()));
    invite.setProperty("admin", true);
    invite.setDraft("new1@vusk.test, New2@Vusk.Test");
    m->setErrorMessage(std::string("an older failure"));
    live.server->clear_requests();
    live.server->fail_next("POST", "/v1/mutations", 500, R"({"error":"mail is down"})");
    QSignalSpy done(&invite, &InviteStepLogic::done);
    bool ok = true;
    invite.send().then([&](bool sent) { ok = sent; });
    QVERIFY(invite.busy());
    QTRY_VERIFY_WITH_TIMEOUT(!invite.busy(), 10000);
    QVERIFY(!ok);
    QVERIFY2(invite.error().contains("mail is down"), qPrintable(invite.error()));
    QCOMPARE(m->errorMessage(), std::nullopt);
    QCOMPARE(done.count(), 0);
    QCOMPARE(invite.emails(), QStringList({"new1@vusk.test", "new2@vusk.test"}));

    invite.send().then([&](bool sent) { ok = sent; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    QCOMPARE(done.count(), 1);
    QVERIFY(invite.error().isEmpty());
    const auto sent = test::sentMutations(*live.server, "invite_member");
    QCOMPARE(sent.size(), std::size_t(2));
    QVERIFY2(sent.back().find("new2@vusk.test") != std::string::npos, sent.back().c_str());
    QVERIFY2(sent.back().find("admin") != std::string::npos, sent.back().c_str());
  }

  // A new workspace gets the starter content; present pieces are never asked again; a failure
  // shows and a second press sends again.
  void starterContent() {
    test::LiveServer live;
    auto m = live.start();
    WorkspaceStepLogic create;
    create.setApp(m.get());
    create.setName("Acme");
    QSignalSpy created(&create, &WorkspaceStepLogic::done);
    bool ok = false;
    create.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    const QString ws = created.front().front().toString();
    m->select(ws.toStdString());
    QTRY_VERIFY_WITH_TIMEOUT(m->sidebar() && m->sidebar()->workspaceName == "Acme", 10000);

    StarterStepLogic starter;
    starter.setApp(m.get());
    starter.setProperty("workspaceId", ws);
    QCOMPARE(starter.workspaceName(), QString("Acme"));
    QVERIFY(!starter.hasChannels() && !starter.hasProject() && !starter.hasDoc());
    QCOMPARE(starter.primary(), QString("Continue"));
    starter.setProperty("doc", false);
    QSignalSpy done(&starter, &StarterStepLogic::done);
    live.server->clear_requests();
    live.server->fail_next("POST", "/v1/mutations", 500, R"({"error":"down"})");
    ok = true;
    starter.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(!starter.busy(), 10000);
    QVERIFY(!ok);
    QVERIFY2(starter.error().contains("Server"), qPrintable(starter.error()));
    QCOMPARE(done.count(), 0);
    starter.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(!starter.busy(), 10000);
    QVERIFY2(ok, qPrintable(starter.error()));
    QCOMPARE(done.count(), 1);
    QCOMPARE(test::request_bodies(*live.server, "POST", "/v1/mutations").size(), std::size_t(2));
    const auto titles = [](const std::vector<NavItem>& items) {
      QStringList out;
      for (const auto& i : items) out << app::qs(i.title);
      return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(starter.hasChannels() && starter.hasProject(), 10000);
    QVERIFY(titles(m->sidebar()->channels).contains("general"));
    QVERIFY(titles(m->sidebar()->channels).contains("random"));
    QVERIFY(titles(m->sidebar()->projects).contains("Getting started"));
    QVERIFY(!starter.hasDoc());

    // The channels and project now there are left out; only the doc is asked for.
    starter.setProperty("doc", true);
    live.server->clear_requests();
    ok = false;
    starter.save().then([&](bool saved) { ok = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    const auto bodies = test::request_bodies(*live.server, "POST", "/v1/mutations");
    QCOMPARE(bodies.size(), std::size_t(1));
    QVERIFY2(bodies.front().find("\"general\"") == std::string::npos, bodies.front().c_str());
    QTRY_VERIFY_WITH_TIMEOUT(titles(m->sidebar()->pages).contains("How we work"), 10000);

    // In a modal, all three off disables Add.
    starter.setProperty("modal", true);
    QCOMPARE(starter.primary(), QString("Add"));
    for (const char* flag : {"channels", "project", "doc"}) starter.setProperty(flag, false);
    QVERIFY(!starter.canContinue());
  }

  // The device link is asked for when the step shows and again after each wait; a failure keeps
  // the spinner until the next; leaving stops it, also while a request is out.
  void phoneRenewsWhileShown() {
    test::LiveServer live;
    auto m = live.start();
    PhoneStepLogic phone;
    phone.setApp(m.get());
    phone.setProperty("workspaceId", QString::fromStdString(live.seed.workspace.str()));
    QCOMPARE(phone.primary(), "Open " + QString::fromStdString(m->workspace()->name));
    phone.setRenewInterval(std::chrono::hours(1));
    QSignalSpy renewed(&phone, &PhoneStepLogic::renewed);
    live.server->fail_next("POST", "/v1/auth/device-link", 500, R"({"error":"down"})");
    phone.appear();
    QVERIFY(phone.notifications().has_value());
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, 10000);
    QVERIFY(phone.qr().isEmpty());
    QVERIFY(phone.renewing());
    QCOMPARE(phone.requests(), 1);
    // A shorter wait from here on; the next request is the one that draws the code.
    phone.setRenewInterval(std::chrono::milliseconds(20));
    QTRY_VERIFY_WITH_TIMEOUT(!phone.qr().isEmpty(), 10000);
    QVERIFY(phone.qrImage() && phone.qrImage()->width() % 8 == 0);
    QTRY_VERIFY_WITH_TIMEOUT(renewed.count() >= 3, 10000);
    phone.leave();
    QVERIFY(!phone.renewing());
    const int asked = phone.requests();
    QTest::qWait(100);
    QCOMPARE(phone.requests(), asked);

    // Leaving while a request hangs: its answer arms nothing.
    live.server->hang_next("POST", "/v1/auth/device-link");
    phone.appear();
    QTRY_VERIFY_WITH_TIMEOUT(live.server->hung_count() == 1, 10000);
    phone.leave();
    live.server->release_hung();
    QTest::qWait(100);
    QVERIFY(!phone.renewing());
    QCOMPARE(phone.requests(), asked + 1);

    PhoneStepLogic modal;
    modal.setProperty("modal", true);
    modal.setProperty("workspaceId", "elsewhere");
    QCOMPARE(modal.primary(), QString("Done"));
    QCOMPARE(modal.workspaceName(), QString("your workspace"));
  }
};

VUSK_QT_TEST(SetupCreatingTest)
#include "creating_test.moc"
