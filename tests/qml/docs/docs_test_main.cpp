// The Qt Quick Test main of the docs views: the shared live setup, and a driver that finds pages
// by title and sets the open folders and the selection.
#include <QtQuickTest>

#include "app/docs/DocsState.h"
#include "app/plugins.h"
#include "tests/qml/live_quick_setup.h"

class DocsDriver : public vusk::test::LiveDriver {
  Q_OBJECT

 public:
  using LiveDriver::LiveDriver;

  // The id of the first node of the personal pages, the tree or the trash titled so.
  Q_INVOKABLE QString pageId(const QString& title) const {
    const auto& docs = states_->docs.docs();
    if (!docs) return {};
    for (const auto* list : {&docs->personal, &docs->tree, &docs->trash})
      for (const auto& n : *list)
        if (n.title == title.toStdString()) return q(n.id);
    return {};
  }
  Q_INVOKABLE bool isPersonal(const QString& id) const {
    return states_->docs.isPersonal(id.toStdString());
  }
  Q_INVOKABLE void openPage(const QString& id) {
    model_->setSelection(vusk::app::Destination::page(id.toStdString()));
  }
  Q_INVOKABLE void openTrash() { model_->setSelection(vusk::app::Destination::trash()); }
  Q_INVOKABLE void setOpenFolders(const QStringList& ids) {
    std::set<std::string> open;
    for (const auto& id : ids) open.insert(id.toStdString());
    states_->docs.setOpenFolders(std::move(open));
  }
};

class DocsQuickTestSetup : public vusk::test::LiveQuickSetup {
  Q_OBJECT

 protected:
  std::unique_ptr<vusk::test::LiveDriver> makeDriver(vusk::test::LiveServer* live,
                                                     vusk::app::AppModel* model,
                                                     vusk::shell::AppStates* states) override {
    return std::make_unique<DocsDriver>(live, model, states, "VUSK_DOCS_SHOTS");
  }
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_docs, DocsQuickTestSetup)

#include "docs_test_main.moc"
