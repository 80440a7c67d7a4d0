// The docs' state without a server: the tree walks, the navigation answers for pages, the
// comment thread a link opens and the screen that takes it, and the docs sidebar's rows, menus,
// renames, drops and texts.

#include <QtTest>

#include "app/docs/DocPageLogic.h"
#include "app/docs/DocsSidebarLogic.h"
#include "app/docs/DocsState.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocPageLogic;
using vusk::docs::DocsEntry;
using vusk::docs::DocsSection;
using vusk::docs::DocsState;
using vusk::test::modelEnv;
using vusk::test::node;

class DocsStateTest : public QObject {
  Q_OBJECT

 private slots:
  void docsTreeReads() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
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
    SessionCore m(modelEnv(dir));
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
    SessionCore m(modelEnv(dir));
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
    SessionCore m(modelEnv(dir));
    DocsState d(m);
    m.handle("vusk://page/g1?comment=k");
    QCOMPARE(m.selection(), Destination::page("g1"));
    QCOMPARE(d.pendingDocThread(), std::optional<std::string>("k"));
    m.handle("vusk://page/g2");
    QVERIFY(!d.pendingDocThread());
  }

  // A comment's link followed from another page's screen: that screen leaves the thread, also
  // when its page is selected again, and the linked page's screen takes it, whether it is made
  // for the page or moved to it.
  void aLinkedThreadWaitsForItsOwnPage() {
    for (const bool moved : {false, true}) {
      test::TempDir dir;
      SessionCore m(modelEnv(dir));
      DocsState d(m);
      m.setSelection(Destination::page("q"));
      DocPageLogic shown(m, "q");
      m.handle("vusk://page/p?comment=t");
      QCOMPARE(m.selection(), Destination::page("p"));
      m.setSelection(Destination::page("q"));
      QVERIFY(!shown.commentsOpen());
      QVERIFY(!shown.activeThread());
      QCOMPARE(d.pendingDocThread(), std::optional<std::string>("t"));

      m.setSelection(Destination::page("p"));
      std::optional<DocPageLogic> made;
      if (moved) {
        shown.setPageId("p");
      } else {
        made.emplace(m, "p");
        made->openPendingThread();  // as its view does on showing
      }
      const DocPageLogic& target = moved ? shown : *made;
      QVERIFY(!d.pendingDocThread());
      QVERIFY(target.commentsOpen());
      QCOMPARE(target.activeThread(), std::optional<std::string>("t"));
    }
  }

  // A tree with every kind of row: a personal page with a child and an empty personal folder, a
  // project's home with a page, a workspace folder holding a favourite, a flat page and a locked
  // one; a favourite folder too.
  static DocsTree sidebarTree() {
    DocsTree docs;
    auto withChildren = [](DocNode n) {
      n.hasChildren = true;
      return n;
    };
    docs.personal = {withChildren(node("mine", 0, {})), node("child", 1, "mine"),
                     node("pf", 0, {}, true)};
    auto home = withChildren(node("home", 0, {}, false, "p1"));
    home.color = "#0F766E";
    auto locked = node("locked", 0, {});
    locked.locked = true;
    docs.tree = {home,
                 node("hp", 1, "home"),
                 withChildren(node("wf", 0, {}, true)),
                 node("fav", 1, "wf"),
                 node("lone", 0, {}),
                 locked};
    docs.favorites = {node("fav", 0, {}), node("wf", 0, {}, true)};
    docs.trash = {node("t1", 0, {})};
    return docs;
  }
  static QStringList ids(const std::vector<DocsEntry>& rows) {
    QStringList out;
    for (const auto& r : rows) out << QString::fromStdString(r.id);
    return out;
  }
  static const DocsEntry& row(const std::vector<DocsEntry>& rows, const std::string& id) {
    static const DocsEntry none;
    for (const auto& r : rows)
      if (r.id == id) return r;
    return none;
  }

  void sidebarRowsFollowTheTreeTheFoldersAndTheSelection() {
    const DocsTree docs = sidebarTree();
    using vusk::docs::docsSections;
    // A favourite open in the detail pane is marked in Favorites only; its folder is closed.
    auto s = docsSections(docs, {}, Destination::page("fav"));
    QCOMPARE(ids(s.favorites), (QStringList{"fav", "wf"}));
    QCOMPARE(ids(s.personal), (QStringList{"mine", "pf"}));
    QCOMPARE(ids(s.workspace), (QStringList{"wf", "lone", "locked"}));  // no project home
    QVERIFY(row(s.favorites, "fav").selected);
    s = docsSections(docs, {"wf", "mine"}, Destination::page("fav"));
    QCOMPARE(ids(s.workspace), (QStringList{"wf", "fav", "lone", "locked"}));
    QVERIFY(!row(s.workspace, "fav").selected);
    QCOMPARE(row(s.workspace, "fav").depth, 1u);
    QCOMPARE(ids(s.personal), (QStringList{"mine", "child", "pf"}));
    // Chevrons: an empty folder and a page with children have one, a flat row never.
    QCOMPARE(row(s.personal, "pf").chevron, 1);
    QCOMPARE(row(s.personal, "mine").chevron, 2);
    QCOMPARE(row(s.personal, "child").chevron, 0);
    QCOMPARE(row(s.workspace, "lone").chevron, 0);
    QCOMPARE(row(s.favorites, "wf").chevron, 0);
    QVERIFY(row(s.workspace, "locked").locked);
    // A page not among the favourites is marked in the tree; a folder never is.
    s = docsSections(docs, {}, Destination::page("lone"));
    QVERIFY(row(s.workspace, "lone").selected);
    s = docsSections(docs, {}, Destination::page("wf"));
    QVERIFY(!row(s.workspace, "wf").selected);
    QVERIFY(!row(s.favorites, "wf").selected);

    // The whole list: headers, rows, then the trash row; an empty tree shows its two lines.
    auto kinds = [](const std::vector<DocsEntry>& entries) {
      QString out;
      for (const auto& e : entries) out += QString::number(int(e.kind));
      return out;
    };
    const auto entries = vusk::docs::docsEntries(docs, s, Destination::trash());
    QCOMPARE(kinds(entries), QString("01101101114"));
    QCOMPARE(entries.back().count, 1);
    QVERIFY(entries.back().selected);
    QCOMPARE(entries[3].addHelp, QString("New page only you see"));
    DocsTree projectsOnly;
    projectsOnly.tree = {node("home", 0, {}, false, "p1")};
    const auto bare = vusk::docs::docsEntries(
        projectsOnly, docsSections(projectsOnly, {}, std::nullopt), std::nullopt);
    QCOMPARE(kinds(bare), QString("02034"));
    QCOMPARE(bare.back().count, 0);
    QCOMPARE(kinds(vusk::docs::docsEntries(std::nullopt, {}, std::nullopt)), QString("02034"));

    // Indentation by depth at 1 and 1.5.
    QCOMPARE((std::array{vusk::docs::docsRowIndent(0, 1), vusk::docs::docsRowIndent(1, 1),
                         vusk::docs::docsRowIndent(2, 1)}),
             (std::array{8, 22, 36}));
    QCOMPARE((std::array{vusk::docs::docsRowIndent(0, 1.5), vusk::docs::docsRowIndent(1, 1.5),
                         vusk::docs::docsRowIndent(2, 1.5)}),
             (std::array{12, 33, 54}));
  }

  void rowMenusByKindOfNode() {
    auto texts = [](const std::vector<vusk::docs::MenuItem>& items) {
      QStringList out;
      for (const auto& i : items) out << (i.action == "-" ? QString("-") : i.text);
      return out.join(" | ");
    };
    using vusk::docs::rowMenu;
    QCOMPARE(texts(rowMenu(node("f", 1, "x", true), false, false)),
             QString("New page here | New folder inside | Move to Personal | Rename | - | "
                     "Move to Trash"));
    QCOMPARE(texts(rowMenu(node("p", 0, {}), false, false)),
             QString("New page here | New page inside | Add to Favorites | Move to Personal | - | "
                     "Move to Trash"));
    QCOMPARE(texts(rowMenu(node("p", 0, {}), true, true)),
             QString("New page here | New page inside | Remove from Favorites | Move to Workspace "
                     "| - | Move to Trash"));
    // A nested personal page stays in Personal: no move either way.
    QCOMPARE(texts(rowMenu(node("p", 1, "mine"), false, true)),
             QString("New page here | New page inside | Add to Favorites | - | Move to Trash"));
    QCOMPARE(texts(rowMenu(node("home", 0, {}, false, "p1"), false, false)),
             QString("New page here | New page inside | Add to Favorites | Open project | - | "
                     "Move to Trash"));
    QVERIFY(vusk::docs::headerMenu(DocsSection::favorites).empty());
    QCOMPARE(texts(vusk::docs::headerMenu(DocsSection::personal)), QString("New page"));
    QCOMPARE(texts(vusk::docs::headerMenu(DocsSection::workspace)),
             QString("New page | New folder"));
  }

  void renameSendsATrimmedChangedName() {
    using vusk::docs::renamedTo;
    const struct {
      QString draft;
      std::optional<std::string> sent;
    } cases[] = {
        {"  Plans\t", "Plans"},  {" \t ", std::nullopt},    {"", std::nullopt},
        {"Specs", std::nullopt}, {" Specs ", std::nullopt}, {"Two\nlines ", "Two\nlines"},
        {"\nSpecs", "\nSpecs"},
    };
    for (const auto& c : cases) QCOMPARE(renamedTo(c.draft, "Specs"), c.sent);
  }

  void dropsNeverMakeAFolderItsOwnAncestor() {
    using vusk::docs::takesDrop;
    const std::vector<DocNode> nodes{node("a", 0, {}, true), node("b", 1, "a", true),
                                     node("c", 2, "b"), node("d", 0, {})};
    QVERIFY(!takesDrop("a", "a", nodes));
    QVERIFY(!takesDrop("a", "c", nodes));  // into its own subtree
    QVERIFY(!takesDrop("", "d", nodes));
    QVERIFY(takesDrop("c", "a", nodes));
    QVERIFY(takesDrop("a", "d", nodes));
    QVERIFY(takesDrop("d", "c", nodes));  // a page becomes a child of a page
    QVERIFY(takesDrop("x", "d", nodes));  // outside text reaches the core, which refuses it
    // The dragged row comes before what a drop also carries as text.
    QCOMPARE(vusk::docs::droppedId("a", "d"), std::string("a"));
    QCOMPARE(vusk::docs::droppedId("", "d"), std::string("d"));

    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    DocsState d(m);
    DocsTree docs;
    docs.tree = nodes;
    d.setDocs(docs);
    vusk::docs::DocsSidebarLogic sidebar;
    sidebar.setApp(&m);
    QVERIFY(!sidebar.drop("c", "a", ""));
    QVERIFY(!sidebar.drop("a", "", "a"));
    QVERIFY(sidebar.drop("d", "", "c"));
    QVERIFY(d.openFolders().contains("d"));  // the target opens at once
    QVERIFY(!sidebar.dropOnHeader(int(DocsSection::favorites), "c", ""));
    QVERIFY(sidebar.dropOnHeader(int(DocsSection::personal), "c", ""));
    QVERIFY(sidebar.dropOnHeader(int(DocsSection::workspace), "", "c"));
    QVERIFY(!sidebar.dropOnHeader(int(DocsSection::workspace), "", ""));
  }

  void confirmationTexts() {
    QCOMPARE(vusk::docs::emptyTrashMessage(1),
             QString("The page in Trash, and every page under it, are deleted for everyone. This "
                     "can't be undone."));
    QCOMPARE(vusk::docs::emptyTrashMessage(3),
             QString("All 3 pages in Trash, and every page under them, are deleted for everyone. "
                     "This can't be undone."));
    QCOMPARE(vusk::docs::deleteForGoodTitle("The \"first\" program"),
             QString::fromUtf8("Delete \u201CThe \"first\" program\u201D for good?"));
  }

  // The pages under a trashed page go to the trash with it: the selection skips them.
  void trashingTheOpenPageSkipsItsSubtree() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    DocsState d(m);
    DocsTree docs;
    docs.tree = {node("a", 0, {}),   node("a1", 1, "a"), node("f", 2, "a1", true),
                 node("a2", 3, "f"), node("b", 0, {}),   node("c", 0, {})};
    d.setDocs(docs);
    m.setSelection(Destination::page("a"));
    d.trashPage("a");
    QCOMPARE(m.selection(), Destination::page("b"));
    m.setSelection(Destination::page("c"));
    d.trashPage("b");  // not the open page
    QCOMPARE(m.selection(), Destination::page("c"));
    docs.tree = {node("only", 0, {}), node("under", 1, "only")};
    d.setDocs(docs);
    m.setSelection(Destination::page("only"));
    d.trashPage("only");
    QVERIFY(!m.selection());
  }
};

VUSK_QT_TEST(DocsStateTest)
#include "state_test.moc"
