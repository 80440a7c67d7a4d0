#include "app/docs/EditorLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/services/AppEnv.h"

namespace vusk::docs::editor_log {

QString path() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state))
    state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/vusk/editor.log");
}

void write(const QString& message) {
  const QString file = path();
  if (!app::makePrivateFile(file)) return;
  // One message, one line: a page cannot forge lines of its own.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  QString text = message;
  text.replace(breaks, QStringLiteral("\\n"));
  const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + text + u'\n';
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  out.write(line.toUtf8());
}

}  // namespace vusk::docs::editor_log
