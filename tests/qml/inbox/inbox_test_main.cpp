// The Qt Quick Test main of the inbox views: an app model without a client is installed before
// the engine makes the singletons, and `driver` fills the inbox as a reload would.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtQuickTest>

#include "../offline_model.h"
#include "app/inbox/InboxState.h"
#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"

namespace {

using vusk::InboxItem;
using vusk::InboxKind;

// Wednesday 2025-03-12 16:00 local; the rows count back from it.
constexpr std::int64_t kNow = 1'741'791'600;

// `ago` counts seconds back from `kNow`, so 300 gives a `latestAt` of 1'741'791'300 and a larger
// value an older row.
InboxItem row(std::string id, InboxKind kind, std::string title, std::int64_t ago, bool unread) {
  InboxItem i;
  i.id = std::move(id);
  i.kind = kind;
  i.title = std::move(title);
  i.summary = "Grace Hopper replied";
  i.actorName = "Grace Hopper";
  i.latestAt = kNow - ago;
  i.unread = unread;
  i.contextName = "#design";
  return i;
}

}  // namespace

// Changes the state objects directly, with no client behind them. Both pointers are borrowed, so
// the model and the states must outlive the driver.
class InboxDriver : public QObject {
  Q_OBJECT

 public:
  InboxDriver(vusk::app::AppModel* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}

  // Rows of every kind over three days; `count` more plain rows for scrolling.
  Q_INVOKABLE void seed(int extra) {
    // The clock is pinned before `show`, which hands the shared `Days` to the rows. In UTC, t1, k1
    // and e1 fall on the pinned day, r1 and c1 (25 and about 26 hours back) on the day before, and
    // d1 two days back.
    vusk::kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()));
    model_->setSelection(vusk::app::Destination::inbox());
    std::vector<InboxItem> items = {
        row("t1", InboxKind::thread, "Card layout", 300, true),
        row("k1", InboxKind::task, "Draw the gear train", 3600, false),
        row("e1", InboxKind::event, "Engine offsite", 7200, true),
        row("r1", InboxKind::request, "Invite charles@babbage.test", 90'000, true),
        row("c1", InboxKind::call, "Missed huddle", 95'000, false),
        row("d1", InboxKind::doc, "Release notes", 200'000, false),
    };
    // These indexes follow the order of the list above: 2 is e1, 3 is r1. A row put in before them
    // would move the event's and the invitation's fields to the wrong kind.
    items[2].startsAt = kNow + 4 * 86'400;
    items[2].allDay = true;
    items[3].request = vusk::InviteRequest{"charles@babbage.test", "project", "p1", "Engine"};
    // The extra rows start at 300'000 seconds, older than d1, and go back ten minutes each, so
    // they extend the list at its old end. x0, x3, x6 and so on are unread.
    for (int i = 0; i < extra; ++i)
      items.push_back(row("x" + std::to_string(i), InboxKind::thread, "Row " + std::to_string(i),
                          300'000 + 600 * i, i % 3 == 0));
    show(std::move(items));
  }
  // Nothing listed, open or snoozing.
  Q_INVOKABLE void clear() {
    auto& s = states_->inbox;
    s.setInboxSelected(std::nullopt);
    s.setInboxDetail(std::nullopt);
    s.setSnoozing(std::nullopt);
    show({});
  }
  // An id that matches no row is still selected, but gets no new detail here.
  Q_INVOKABLE void open(const QString& id) {
    auto& s = states_->inbox;
    s.setInboxSelected(id.toStdString());
    for (const auto& i : s.inboxItems()) {
      if (i.id != id.toStdString()) continue;
      vusk::InboxDetail d;
      d.item = i;
      vusk::InboxEvent e;
      e.kind = vusk::InboxEventKind::message;
      e.actorName = i.actorName;
      e.at = i.latestAt;
      e.body = "Could you check the card layout?";
      d.events = {e};
      // Two copies of the same message are enough to give the history an older part.
      d.earlier = {e, e};
      s.setInboxDetail(d);
    }
    // The selection is set by now, so the rows are rebuilt with it. `show` takes its list by value
    // and so works on a vector of its own.
    show(s.inboxItems());
  }
  Q_INVOKABLE void setBox(int box) { states_->inbox.setBox(box); }
  // Replaces the whole session. The setup record and the open workspace must both carry "w1" to
  // belong together.
  Q_INVOKABLE void setupCard(bool shows) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces = {{"w1", "Analytical Engines"}};
    vusk::SetupRecord setup;
    setup.workspaceId = "w1";
    setup.creating = shows;
    setup.skipped = {"theme", "phone"};
    session.setups = {setup};
    model_->setSession(session);
    model_->setWorkspaceId("w1");
  }
  Q_INVOKABLE QString selected() const {
    const auto& s = states_->inbox.inboxSelected();
    return s ? QString::fromStdString(*s) : QString();
  }
  Q_INVOKABLE QString snoozing() const {
    const auto& s = states_->inbox.snoozing();
    return s ? QString::fromStdString(s->id) : QString();
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_INBOX_SHOTS"); }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  // A null window gives false and nothing is grabbed.
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  // The items go into the state first, as the rows are then built from what it holds, with the
  // selection of that moment; callers change the selection before this.
  void show(std::vector<InboxItem> items) {
    auto& s = states_->inbox;
    s.setInboxItems(std::move(items));
    s.rows()->show(vusk::kit::Days::shared(), s.inboxItems(), s.inboxSelected());
  }
  vusk::app::AppModel* model_;
  vusk::shell::AppStates* states_;
};

class InboxQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  // Qt Quick Test finds this slot by its name and signature, so neither may change.
  void qmlEngineAvailable(QQmlEngine* engine) {
    model_ = vusk::app::installOfflineModel(*engine, dir_);
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<InboxDriver>(model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
  }

 private:
  // Members are destroyed from the last to the first: the driver goes before the states and the
  // model it points to, and the directory goes last.
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<InboxDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_inbox, InboxQuickTestSetup)

#include "inbox_test_main.moc"
