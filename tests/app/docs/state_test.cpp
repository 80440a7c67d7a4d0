// The docs' state without a server: the tree walks, the navigation answers for pages, and the
// comment thread a link opens.

#include <QtTest>

#include "app/docs/DocsState.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocsState;
using vusk::test::modelEnv;
using vusk::test::node;

class DocsStateTest : public QObject {
  Q_OBJECT

 private slots:
  void docsTreeReads() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    DocsState d(m);
    QCOMPARE(m.stateAt(StateKey::docs), &d);
    DocsTree docs;
    docs.personal = {node("mine", 0, {})};
    docs.tree = {
        node("home", 0, {}, true, "p1"), node("f1", 1, "home", true), node("f2", 2, "f1", true),
        node("deep", 3, "f2"),           node("top", 0, {}),          node("folder", 0, {}, true),
        node("inner", 1, "folder")};
    docs.favorites = {node("folder", 0, {}, true)};
    d.setDocs(docs);
    QCOMPARE(d.docProject("deep"), std::string("p1"));
    QVERIFY(!d.docProject("mine"));
    QCOMPARE(d.workspaceTree().size(), std::size_t{3});
    QCOMPARE(d.projectDocs("p1").size(), std::size_t{4});
    QVERIFY(d.projectDocs("p2").empty());
    QCOMPARE(d.docPages().size(), std::size_t{4});
    QCOMPARE(m.spaceOf(Destination::page("deep")), AppSpace::projects);
    QCOMPARE(m.spaceOf(Destination::page("top")), AppSpace::docs);
    QCOMPARE(m.spaceOf(Destination::trash()), AppSpace::docs);
    QVERIFY(!m.spaceOf(Destination::myWork()));
    // A folder is no page, but a favourite of that id is.
    QCOMPARE(d.page("folder")->folder, true);
    QVERIFY(!d.page("f1"));
    QVERIFY(m.exists(Destination::page("top")));
    QVERIFY(!m.exists(Destination::page("f1")));
    QCOMPARE(m.title(Destination::page("top")), std::string("top"));
    QCOMPARE(m.title(Destination::page("gone")), std::string("Page"));
    QVERIFY(!d.visibleInTree(node("deep", 3, "f2")));
    d.revealInTree("deep");
    QCOMPARE(d.openFolders(), (std::set<std::string>{"f1", "f2", "home"}));
    QVERIFY(d.visibleInTree(node("deep", 3, "f2")));
  }

  void parentWalksEndAtACycle() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    DocsState d(m);
    DocsTree docs;
    // Two folders that name each other as parent, and a page under them.
    docs.tree = {node("a", 1, "b", true), node("b", 1, "a", true), node("page", 2, "a"),
                 node("self", 1, "self")};
    d.setDocs(docs);
    d.setOpenFolders({"a", "b"});
    QVERIFY(d.visibleInTree(docs.tree[2]));
    QVERIFY(d.visibleInTree(docs.tree[3]));
    d.setOpenFolders({});
    d.revealInTree("page");
    QCOMPARE(d.openFolders(), (std::set<std::string>{"a", "b"}));
    d.revealInTree("self");  // its own id is never opened
    QVERIFY(!d.openFolders().contains("self"));
  }

  void theDocsSpaceOpensOnAWorkspacePage() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    DocsState d(m);
    vusk::Sidebar sidebar;
    sidebar.isGuest = true;
    m.setSidebar(sidebar);
    DocsTree docs;
    docs.tree = {node("home", 0, {}, false, "p1")};
    d.setDocs(docs);
    QCOMPARE(m.spaces(), std::vector{AppSpace::chat});  // a guest sees no project's pages
    m.open(AppSpace::docs);                             // every page belongs to a project
    QCOMPARE(m.space(), AppSpace::docs);
    QVERIFY(!m.selection());
    docs.tree.push_back(node("top", 0, {}));
    d.setDocs(docs);
    QCOMPARE(m.spaces(), (std::vector{AppSpace::chat, AppSpace::docs}));
    m.setSpace(AppSpace::docs);
    QCOMPARE(m.sidebarOrder(), (std::vector{Destination::page("home"), Destination::page("top")}));
    m.setSpace(AppSpace::chat);
    m.open(AppSpace::docs);
    QCOMPARE(m.selection(), Destination::page("top"));
  }

  void aPageLinkKeepsItsThreadForThePage() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    DocsState d(m);
    m.handle("vusk://page/g1?comment=k");
    QCOMPARE(m.selection(), Destination::page("g1"));
    QCOMPARE(d.pendingDocThread(), std::optional<std::string>("k"));
    m.handle("vusk://page/g2");
    QVERIFY(!d.pendingDocThread());
  }
};

QTEST_MAIN(DocsStateTest)
#include "state_test.moc"
