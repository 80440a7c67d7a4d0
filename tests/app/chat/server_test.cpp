// The composer and the attachment view against the local server: what a send writes, a refused
// send rolled back and put back only where it was written, and uploads that could run programs.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "app/chat/ChannelLogic.h"
#include "app/chat/ChatState.h"
#include "app/chat/ComposerLogic.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/richtext/ChipEditor.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::chat::AttachmentFile;
using vusk::chat::ChatState;
using vusk::chat::ComposerLogic;

class ChatServerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  struct Writer {
    std::unique_ptr<SessionCore> model;
    std::unique_ptr<ChatState> chat;
    richtext::ChipEditor editor;
    std::unique_ptr<ComposerLogic> composer;
  };
  std::unique_ptr<Writer> writer(const Uuid& channel) {
    auto w = std::make_unique<Writer>();
    w->model = live->start();
    w->chat = std::make_unique<ChatState>(*w->model);
    w->composer = std::make_unique<ComposerLogic>(w->model.get(), nullptr);
    w->composer->setEditor(&w->editor);
    w->composer->setChannelId(QString::fromStdString(channel.str()));
    return w;
  }

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void aSendWritesTheMarkupAsItStands() {
    auto w = writer(live->seed.general);
    const QString body = QStringLiteral(R"(She said "yes" \ and left)");
    w->editor.load("  " + body + "\n");
    QVERIFY(w->composer->send());
    QCOMPARE(w->editor.display(), QString());  // cleared at once
    QTRY_VERIFY(!w->model->client()
                     ->messages(live->seed.workspace.str(), live->seed.general.str(), 1)
                     ->back()
                     .pending);
    const auto last =
        w->model->client()->messages(live->seed.workspace.str(), live->seed.general.str(), 1);
    QCOMPARE(QString::fromStdString(last->back().body), body);
    const auto onServer =
        live->server->object(live->seed.workspace, "message", *Uuid::parse(last->back().id));
    QVERIFY(onServer);
    QCOMPARE(QString::fromStdString(*(*onServer)["body"].get_string()), body);
    QVERIFY(!w->model->errorMessage());
  }

  void aRefusedSendIsRolledBackAndComesBack() {
    auto w = writer(live->seed.general);
    const auto before =
        *w->model->client()->messages(live->seed.workspace.str(), live->seed.general.str(), 200);
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"not allowed\"}");
    w->editor.load("Hello there");
    QVERIFY(w->composer->send());
    QTRY_VERIFY(w->model->errorMessage());
    QTRY_COMPARE(w->editor.display(), QString("Hello there"));
    QCOMPARE(
        *w->model->client()->messages(live->seed.workspace.str(), live->seed.general.str(), 200),
        before);
  }

  void aFailedSendStaysOutOfAComposerThatMoved() {
    auto w = writer(live->seed.general);
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"not allowed\"}");
    w->editor.load("For general only");
    QVERIFY(w->composer->send());
    w->composer->setChannelId(QString::fromStdString(live->seed.random.str()));
    QTRY_VERIFY(w->model->errorMessage());
    QTest::qWait(100);
    QCOMPARE(w->editor.display(), QString());
    // A thread is a place of its own too.
    w->composer->setChannelId(QString::fromStdString(live->seed.general.str()));
    w->composer->setParentId("a-thread");
    w->model->setErrorMessage(std::nullopt);
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"not allowed\"}");
    w->editor.load("Reply");
    QVERIFY(w->composer->send());
    w->composer->setParentId("another-thread");
    QTRY_VERIFY(w->model->errorMessage());
    QTest::qWait(100);
    QCOMPARE(w->editor.display(), QString());
  }

  void anUploadThatCouldRunAsksBeforeOpening() {
    auto w = writer(live->seed.general);
    QTemporaryDir dir;
    const QString script = dir.filePath("install.sh");
    {
      QFile f(script);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("#!/bin/sh\necho hi\n");
    }
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    const QString picture = dir.filePath("dot.txt");
    {
      QFile f(picture);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("just words");
    }
    w->composer->add({QUrl::fromLocalFile(script), QUrl::fromLocalFile(picture)});
    QCOMPARE(w->composer->pending().size(), 2u);
    QTRY_VERIFY(!w->composer->isUploading());
    QCOMPARE(w->composer->pending().size(), 2u);

    const auto openWith = [&](const AttachmentRecord& a, QList<QUrl>& opened) {
      auto file = std::make_unique<AttachmentFile>(w->model.get(), nullptr);
      file->setProperty("attachment", QVariantMap{{"id", QString::fromStdString(a.id)},
                                                  {"name", QString::fromStdString(a.name)},
                                                  {"mime", QString::fromStdString(a.mime)},
                                                  {"isImage", a.isImage}});
      file->openUrl = [&](const QUrl& url) { opened.push_back(url); };
      return file;
    };
    QList<QUrl> opened;
    auto runnable = openWith(*w->composer->pending()[0].uploaded, opened);
    QSignalSpy asked(runnable.get(), &AttachmentFile::confirmRequested);
    runnable->open();
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toString(), QString("Open install.sh?"));
    QCOMPARE(asked[0][2].toString(), QString("Open"));
    QVERIFY(opened.isEmpty());
    // The local copy cannot run by itself.
    const auto perms =
        std::filesystem::status(runnable->file().toLocalFile().toStdString()).permissions();
    QCOMPARE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    runnable->openConfirmed();
    QCOMPARE(opened.size(), 1);

    opened.clear();
    auto plain = openWith(*w->composer->pending()[1].uploaded, opened);
    QSignalSpy notAsked(plain.get(), &AttachmentFile::confirmRequested);
    plain->open();
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(notAsked.size(), 0);
  }
};

VUSK_QT_TEST(ChatServerTest)
#include "server_test.moc"
