// The Qt Quick Test fixture of the rich-text views: a session core without a client, its rich-text
// state reading the sample catalogue (counting how often it is read), and `driver` to seed the
// members and read where a chip's click went.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/model/SessionCore.h"
#include "app/richtext/RichTextState.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/richtext/sample_refs.h"

class RichTextDriver : public QObject {
  Q_OBJECT
  Q_PROPERTY(int catalogLoads READ catalogLoads NOTIFY catalogLoadsChanged)

 public:
  RichTextDriver(vusk::app::SessionCore* model, vusk::richtext::RichTextState* state)
      : model_(model), state_(state) {
    state_->setCatalogSource(source());
  }

  [[nodiscard]] int catalogLoads() const { return loads_; }

  // A signed-in workspace with the sample members and catalogue; `empty` leaves the catalogue
  // without entries, so no reference can be gone.
  Q_INVOKABLE void seed(bool empty = false) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces = {{"w1", "Acme"}};
    model_->setSession(session);
    model_->setWorkspaceId("w1");
    model_->setMembers(vusk::sample::members());
    catalog_ = empty ? std::vector<vusk::richtext::RefItem>{} : vusk::sample::catalog();
    state_->setCatalogSource(source());  // and the cached lookup goes
    loads_ = 0;
    emit catalogLoadsChanged();
  }
  Q_INVOKABLE QString selectionKey() const {
    const auto& s = model_->selection();
    return s ? QString::fromStdString(s->key().value_or("")) : QString();
  }
  // A key press as the keyboard sends it, held keys repeating.
  Q_INVOKABLE void press(QQuickWindow* window, int key, int modifiers, bool autoRepeat) const {
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
  }
  Q_INVOKABLE void clearSelection() { model_->setSelection(std::nullopt); }
  Q_INVOKABLE void setClipboard(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
  }
  Q_INVOKABLE QString id(const QString& name) const {
    if (name == "task") return vusk::sample::kTask;
    if (name == "page") return vusk::sample::kPage;
    if (name == "project") return vusk::sample::kProject;
    if (name == "channel") return vusk::sample::kChannel;
    if (name == "private") return vusk::sample::kPrivate;
    if (name == "comment") return vusk::sample::kComment;
    return vusk::sample::kGone;
  }

 signals:
  void catalogLoadsChanged();

 private:
  std::function<std::vector<vusk::richtext::RefItem>()> source() {
    return [this] {
      ++loads_;
      emit catalogLoadsChanged();
      return catalog_;
    };
  }

  vusk::app::SessionCore* model_;
  vusk::richtext::RichTextState* state_;
  std::vector<vusk::richtext::RefItem> catalog_ = vusk::sample::catalog();
  int loads_ = 0;
};

struct RichTextFixture : vusk::test::OfflineFixture {
  explicit RichTextFixture(QQmlEngine* engine) {
    start(*engine);
    state_ = std::make_unique<vusk::richtext::RichTextState>(*model);
    driver_ = std::make_unique<RichTextDriver>(model.get(), state_.get());
    driver_->seed();
    driver = driver_.get();
  }

 private:
  std::unique_ptr<vusk::richtext::RichTextState> state_;
  std::unique_ptr<RichTextDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<RichTextFixture>(engine);
}

#include "richtext_fixture.moc"
