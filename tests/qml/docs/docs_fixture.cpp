// The Qt Quick Test fixture of the docs views: the shared live fixture, and a driver that finds
// pages by title and sets the open folders and the selection.
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <chrono>
#include <map>

#include "app/docs/DocsState.h"
#include "app/docs/EditorBridge.h"
#include "app/docs/EditorEngine.h"
#include "tests/qml/live_quick_setup.h"

namespace {

QStringList& startWarnings() {
  static QStringList lines;
  return lines;
}
QtMessageHandler previousHandler = nullptr;

void listen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("initialized from a plugin")) ||
      text.contains(QLatin1String("Too late to register scheme")))
    startWarnings() << text;
  if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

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
  // Keeps bytes that are no edit among the page's edits, as a server that let them through would.
  Q_INVOKABLE void spoilPage(const QString& id) {
    const auto page = vusk::Uuid::parse(id.toStdString());
    if (!page) return;
    const vusk::Uuid ws = live_->seed.workspace, ada = live_->seed.ada;
    live_->server->with_store([&](vusk::local::Store& s) {
      s.add_page_update(ws, *page,
                        vusk::local::PageUpdate{vusk::Uuid::new_v7(), ada, s.now(), "not an edit"});
    });
  }
  Q_INVOKABLE bool isPersonal(const QString& id) const {
    return states_->docs.isPersonal(id.toStdString());
  }
  Q_INVOKABLE void openPage(const QString& id) {
    model_->setSelection(vusk::app::Destination::page(id.toStdString()));
  }
  // The addresses an editor hands to the browser are kept here instead.
  Q_INVOKABLE void keepLinks(QObject* bridge) {
    if (auto* b = qobject_cast<vusk::docs::EditorBridge*>(bridge))
      b->setOpener([this](const QUrl& url) {
        opened_ << url.toString();
        return true;
      });
  }
  Q_INVOKABLE QStringList opened() const { return opened_; }
  // The editor's web engine: whether it runs, its wait before it is let go, and that wait's timer.
  Q_INVOKABLE bool engineRunning() const { return vusk::docs::EditorEngine::shared().running(); }
  Q_INVOKABLE int engineIdleMs() const {
    return vusk::docs::EditorEngine::shared().idleTimer().interval();
  }
  Q_INVOKABLE bool engineWaiting() const {
    return vusk::docs::EditorEngine::shared().idleTimer().isActive();
  }
  Q_INVOKABLE void setEngineIdleMs(int ms) {
    vusk::docs::EditorEngine::shared().setIdleDelay(std::chrono::milliseconds(ms));
  }
  // Its wait before its library's code is given back.
  Q_INVOKABLE void setEngineCodeRestMs(int ms) {
    vusk::docs::EditorEngine::shared().setCodeRestDelay(std::chrono::milliseconds(ms));
  }
  // Whether the web engine's library is in this process yet.
  Q_INVOKABLE bool webEngineLoaded() const {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
  }
  // What the web engine said of how it was started: that it came from a plugin without the
  // program's preparation, or that the editor's scheme came too late.
  Q_INVOKABLE QStringList engineWarnings() const { return startWarnings(); }
  Q_INVOKABLE bool unsandboxed() const {
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
  }
  // The web engine's processes below this one, and how many of them show pages.
  Q_INVOKABLE int webProcesses(bool pagesOnly) const {
    std::map<qint64, qint64> parents;
    std::map<qint64, QByteArray> lines;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      const qint64 pid = name.toLongLong(&number);
      if (!number) continue;
      QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
      QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
      if (!stat.open(QIODevice::ReadOnly) || !cmd.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
      const QByteArray text = stat.readAll();
      const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
      if (rest.size() > 1) parents[pid] = rest[1].toLongLong();
      lines[pid] = cmd.readAll();
    }
    int count = 0;
    for (const auto& [pid, line] : lines) {
      qint64 up = pid;
      while (up > 1 && up != getpid() && parents.contains(up)) up = parents[up];
      if (up != getpid() || pid == getpid() || !line.contains("QtWebEngineProcess")) continue;
      if (!pagesOnly || line.contains("--type=renderer")) ++count;
    }
    return count;
  }
  // A one-pixel PNG in a file whose extension says nothing of its type.
  Q_INVOKABLE QUrl pngFile() {
    const QString path = QString::fromStdString(live_->dir->file("dot.picture"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(
          QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                                 "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    return QUrl::fromLocalFile(path);
  }
  // A picture large enough to see in a screenshot, a band of blues, as Base64 PNG bytes.
  Q_INVOKABLE QString pictureBase64() const {
    QImage image(480, 160, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        image.setPixelColor(x, y, QColor::fromHsv(220, 60 + x * 150 / image.width(), 230 - y / 2));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
  }
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
  Q_INVOKABLE int renames() const {
    int n = 0;
    for (const auto& r : live_->server->requests("POST", "/v1/mutations"))
      if (r.body.find("\"type\":\"rename\"") != std::string::npos) ++n;
    return n;
  }
  Q_INVOKABLE QString createdPage() const {
    return q(states_->docs.focusTitleOf().value_or(std::string()));
  }
  Q_INVOKABLE void openTrash() { model_->setSelection(vusk::app::Destination::trash()); }
  Q_INVOKABLE void setOpenFolders(const QStringList& ids) {
    std::set<std::string> open;
    for (const auto& id : ids) open.insert(id.toStdString());
    states_->docs.setOpenFolders(std::move(open));
  }

 private:
  QStringList opened_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  // Before the test's own log's handler, which passes nothing on.
  if (!previousHandler) previousHandler = qInstallMessageHandler(listen);
  return liveFixture<DocsDriver>("VUSK_DOCS_SHOTS");
}

// The editor's tests (VUSK_WEB_EDITOR set) show the real web view: the web engine's preparation
// goes before the application object. The other tests run without either, as the doc page then
// shows no editor.
const char* vusk::test::beforeApplication(const char* name) {
  if (!qEnvironmentVariableIsSet("VUSK_WEB_EDITOR")) return name;
  vusk::docs::EditorEngine::prepare();
  return "vusk_qml_docs_editor";
}

#include "docs_fixture.moc"
// The live driver's meta-object compiles here, beside the headers this file has read already,
// rather than once more on their own.
#include "tests/qml/moc_live_quick_setup.cpp"
