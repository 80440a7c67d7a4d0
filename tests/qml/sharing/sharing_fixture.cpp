// The Qt Quick Test fixture of the invite sheet and the members page: the shared live fixture, and
// a driver for the members counter, the server's faults and the pictures.

#include "app/docs/DocsState.h"
#include "app/settings/SettingsState.h"
#include "core/sidebar.h"
#include "tests/qml/live_quick_setup.h"
#include "tests/qml/settled.h"

class SharingDriver : public vusk::test::LiveDriver {
  Q_OBJECT

 public:
  using LiveDriver::LiveDriver;

  Q_INVOKABLE bool settle() const { return vusk::test::settled(*model_); }
  Q_INVOKABLE int membersVersion() const {
    auto* s = model_->state<vusk::settings::SettingsState>();
    return s ? int(s->membersVersion()) : -1;
  }
  Q_INVOKABLE void failNextMutation() {
    live_->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"not allowed\"}");
  }
  Q_INVOKABLE void setError(const QString& text) {
    model_->setErrorMessage(text.isEmpty() ? std::nullopt : std::optional(text.toStdString()));
  }
  Q_INVOKABLE void setAdmin(bool admin) { model_->setIsAdmin(admin); }
  // The sidebar's word on whether the viewer is a guest of the workspace.
  Q_INVOKABLE void setGuest(bool guest) {
    auto sidebar = model_->sidebar();
    if (!sidebar) return;
    sidebar->isGuest = guest;
    model_->setSidebar(std::move(sidebar));
  }
  Q_INVOKABLE QString projectId() const { return q(live_->seed.project.str()); }
  Q_INVOKABLE QString channelId(const QString& name) const {
    const auto& s = model_->sidebar();
    if (s)
      for (const auto& c : s->channels)
        if (c.title == name.toStdString()) return q(c.id);
    return {};
  }
  // Opens the tree's first page of its own and answers its id once it is the open page.
  Q_INVOKABLE QString openPage() {
    auto* docs = model_->state<vusk::docs::DocsState>();
    if (!docs || !docs->docs()) return {};
    std::string id;
    for (const auto& n : docs->docs()->tree)
      if (!n.folder && !n.projectId && !n.locked) {
        id = n.id;
        break;
      }
    if (id.empty()) return {};
    // The selection reloads the tree: the id is kept apart from it.
    model_->setSelection(vusk::app::Destination::page(id));
    (void)QTest::qWaitFor([&] { return docs->openDoc() && docs->openDoc()->id == id; }, 5000);
    return q(id);
  }
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  return liveFixture<SharingDriver>("VUSK_SHARING_SHOTS");
}

#include "sharing_fixture.moc"
// The live driver's meta-object compiles here, beside the headers this file has read already,
// rather than once more on their own.
#include "tests/qml/moc_live_quick_setup.cpp"
