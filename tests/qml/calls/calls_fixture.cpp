// The Qt Quick Test fixture of the pre-join window: the shared live fixture, windows made in the
// test's engine with the scripted media engine and no devices, and a driver that opens the seeded
// "Punch card review" (or other occurrences), reads the server's join requests and pushes pictures.
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "app/calls/PrejoinWindow.h"
#include "core/calendar.h"
#include "tests/qml/live_quick_setup.h"
#include "tests/qml/settled.h"
#include "tests/support/media/FakeEngine.h"

namespace {

// Devices of a machine with two microphones, one speaker and no camera.
vusk::calls::PrejoinMediaLogic::Devices testDevices() {
  using vusk::media::AudioDevice;
  vusk::calls::PrejoinMediaLogic::Devices d;
  d.cameras = [] { return QList<vusk::media::CameraDevice>{}; };
  d.defaultCamera = [] { return vusk::media::CameraDevice(); };
  d.inputs = [] {
    return std::vector<AudioDevice>{{"Desk microphone", "mic-a"}, {"Headset", "mic-b"}};
  };
  d.outputs = [] { return std::vector<AudioDevice>{{"Room speakers", "out-a"}}; };
  d.currentInput = [] { return AudioDevice{}; };
  d.currentOutput = [] { return AudioDevice{}; };
  d.systemMicName = [] { return QString(); };
  d.setInput = [](const AudioDevice&) {};
  d.setOutput = [](const AudioDevice&) {};
  d.meter = {};
  return d;
}

struct Passing final : vusk::media::VideoProcessor {
  QImage process(const QImage& frame) override {
    QImage out = frame;
    QPainter(&out).fillRect(out.rect(), QColor(255, 255, 255, 60));
    return out;
  }
};

}  // namespace

class CallsDriver : public vusk::test::LiveDriver {
  Q_OBJECT

 public:
  CallsDriver(vusk::test::LiveServer* live, vusk::app::SessionCore* model,
              vusk::shell::AppStates* states)
      : LiveDriver(live, model, states, "VUSK_CALLS_SHOTS") {}

  std::shared_ptr<vusk::media::FakeEngine> media = std::make_shared<vusk::media::FakeEngine>();

  // Opens the seeded meeting as the calendar's card would, once the cache holds it.
  Q_INVOKABLE bool openReview() {
    const auto item = review();
    if (!item) return false;
    states_->calls.openPrejoin(vusk::calls::MeetingTarget(*item));
    return true;
  }
  // Another occurrence: the seeded meeting's event at another start, or another event's id.
  Q_INVOKABLE bool openOther(bool sameEvent) {
    const auto item = review();
    if (!item) return false;
    vusk::calls::MeetingTarget t = vusk::calls::MeetingTarget(*item);
    t.startsAt += sameEvent ? 7 * 86400 : 0;
    if (!sameEvent) t.eventId = "00000000-0000-7000-8000-00000000abcd";
    states_->calls.openPrejoin(t);
    return true;
  }
  // A target without a call, channel or project, with or without guests.
  Q_INVOKABLE void openBare(int guests) {
    vusk::calls::MeetingTarget t;
    t.eventId = "00000000-0000-7000-8000-00000000beef";
    t.startsAt = 1773532800;
    t.endsAt = t.startsAt + 1800;
    t.title = "Quiet meeting";
    t.guests = guests;
    states_->calls.openPrejoin(t);
  }
  Q_INVOKABLE QString reviewLink() const {
    const auto item = review();
    return item ? q(vusk::calls::MeetingTarget(*item).link()) : QString();
  }
  Q_INVOKABLE QObject* window() const { return vusk::calls::PrejoinWindow::window(); }
  Q_INVOKABLE QObject* logic() const { return vusk::calls::PrejoinWindow::logic(); }
  Q_INVOKABLE QObject* mediaLogic() const {
    auto* f = vusk::calls::PrejoinWindow::logic();
    return f ? f->media() : nullptr;
  }
  Q_INVOKABLE void closeWindow() { vusk::calls::PrejoinWindow::close(); }
  // Leaves the call a join started, if any.
  Q_INVOKABLE void leave() { states_->calls.leaveCall(); }
  Q_INVOKABLE bool inCall() const { return states_->calls.session() != nullptr; }
  Q_INVOKABLE void key(QObject* window, int key, int modifiers) const {
    if (auto* w = qobject_cast<QWindow*>(window))
      QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  }
  // The bodies of the join requests since the mark, joined.
  Q_INVOKABLE QString joins() const {
    QString out;
    const auto sent = live_->server->requests();
    for (std::size_t i = mark_; i < sent.size(); ++i)
      if (sent[i].method == "POST" && sent[i].path().ends_with("/calls/join"))
        out += q(sent[i].body);
    return out;
  }
  Q_INVOKABLE void markJoins() { mark_ = live_->server->requests().size(); }
  Q_INVOKABLE QVariantMap choices() const {
    const auto& c = states_->calls.lastJoinChoices();
    if (!c) return {};
    return {{"mic", c->mic}, {"camera", c->camera}, {"blur", c->blur}};
  }
  Q_INVOKABLE QString clipboard() const { return QGuiApplication::clipboard()->text(); }
  Q_INVOKABLE QStringList clipboardFormats() const {
    const auto* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList();
  }
  Q_INVOKABLE void setClipboard(const QString& t) { QGuiApplication::clipboard()->setText(t); }
  // A picture in the preview: a desk, a face and a window, as a camera might see them.
  Q_INVOKABLE bool pushPicture() const {
    auto* s = vusk::calls::PrejoinWindow::logic() ? vusk::calls::PrejoinWindow::logic()->media()
                                                  : nullptr;
    auto* track = s ? dynamic_cast<vusk::media::FakeVideoTrack*>(s->preview().get()) : nullptr;
    if (!track) return false;
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(QColor("#6B8CAE"));
    QPainter p(&picture);
    p.fillRect(0, 520, 1280, 200, QColor("#8A6A4F"));
    p.fillRect(860, 80, 300, 260, QColor("#DDE7F0"));
    p.setBrush(QColor("#2E3A4F"));
    p.drawRoundedRect(440, 380, 400, 400, 160, 160);
    p.setBrush(QColor("#E8B894"));
    p.drawEllipse(QPoint(640, 300), 120, 150);
    p.end();
    track->push(picture);
    return true;
  }
  Q_INVOKABLE bool settle() const { return vusk::test::settled(*model_); }
  Q_INVOKABLE QString selection() const {
    const auto& s = model_->selection();
    return s ? q(s->id) : QString();
  }
  Q_INVOKABLE void failStarts(bool fail) {
    media->fail(vusk::media::Operation::trackStart,
                fail ? std::optional<std::string>("no camera") : std::nullopt);
  }
  Q_INVOKABLE QVariantMap seedIds() const {
    return {{"general", q(live_->seed.general.str())}, {"project", q(live_->seed.project.str())}};
  }

 private:
  [[nodiscard]] std::optional<vusk::CalendarItem> review() const {
    const auto& client = model_->client();
    if (!client || !model_->workspaceId()) return std::nullopt;
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    auto items = client->calendarItems(*model_->workspaceId(), now - 86400, now + 86400,
                                       {live_->seed.ada.str()});
    if (!items) return std::nullopt;
    for (const auto& i : *items)
      if (i.title == "Punch card review") return i;
    return std::nullopt;
  }
  std::size_t mark_ = 0;
};

struct CallsFixture : vusk::test::LiveFixture {
  explicit CallsFixture(QQmlEngine* engine) {
    auto& driver = own<CallsDriver>();
    // Joins go through the same scripted engine as the previews.
    vusk::calls::setCallEngine(driver.media);
    vusk::calls::PrejoinWindow::attach(engine, nullptr, [media = driver.media] {
      return std::make_unique<vusk::calls::PrejoinMediaLogic>(
          media, testDevices(), [] { return std::make_shared<Passing>(); });
    });
  }
  ~CallsFixture() override {
    vusk::calls::PrejoinWindow::detach();
    QTest::qWait(1100);  // the retired windows go
  }
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<CallsFixture>(engine);
}

#include "calls_fixture.moc"
// The live driver's meta-object compiles here, beside the headers this file has read already,
// rather than once more on their own.
#include "tests/qml/moc_live_quick_setup.cpp"
