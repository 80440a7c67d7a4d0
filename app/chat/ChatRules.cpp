#include "app/chat/ChatRules.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <cmath>

#include "app/kit/TextSize.h"
#include "app/model/QmlValue.h"

namespace vusk::chat {

namespace {
QString q(const std::string& s) { return app::qs(s); }
}  // namespace

QString repliesText(std::int64_t count) {
  if (count == 1) return QStringLiteral("1 reply");
  return QString::number(count) + QStringLiteral(" replies");
}

QString channelTitle(const std::optional<ChannelInfo>& info,
                     const std::optional<std::string>& sidebarTitle) {
  if (info) return q(info->title);
  if (sidebarTitle) return q(*sidebarTitle);
  return QStringLiteral("channel");
}

bool isDirect(const std::optional<ChannelInfo>& info) {
  return info && info->kind == ChannelKindRecord::direct;
}

QString channelName(const QString& title, bool direct) {
  return direct ? title : QStringLiteral("#") + title;
}

QString emptyText(const std::optional<ChannelInfo>& info, const QString& title) {
  const auto kind = info ? info->kind : ChannelKindRecord::public_;
  switch (kind) {
    case ChannelKindRecord::private_:
      return "This is the start of #" + title + ". Only the people in it can see it.";
    case ChannelKindRecord::direct:
      return "This is the start of your conversation with " + title + ".";
    case ChannelKindRecord::public_:
      break;
  }
  return "This is the start of #" + title + ". Say hello.";
}

LeaveTexts leaveTexts(const QString& name, bool direct) {
  if (direct)
    return {"Leave " + name + "?", QStringLiteral("You won't see new messages here."),
            QStringLiteral("Leave conversation")};
  return {"Leave " + name + "?",
          QStringLiteral("You'll need someone to add you back to see it again."),
          QStringLiteral("Leave channel")};
}

bool threadOnly(bool threadOpen, double width, double scale) {
  return threadOpen && width < kit::TextSize::round(760 * scale);
}

QString attachmentSymbol(const std::string& mime) {
  if (mime == "application/pdf") return QStringLiteral("doc.richtext");
  if (mime.starts_with("video/")) return QStringLiteral("film");
  if (mime.starts_with("audio/")) return QStringLiteral("waveform");
  if (mime.starts_with("text/")) return QStringLiteral("doc.text");
  if (mime.find("zip") != std::string::npos) return QStringLiteral("doc.zipper");
  return QStringLiteral("doc");
}

QSizeF previewSize(QSizeF image, double scale) {
  if (image.width() <= 0 || image.height() <= 0) return {};
  const double maxW = std::min(360 * scale, image.width());
  const double maxH = 280 * scale;
  const double k = std::min({maxW / image.width(), maxH / image.height(), 1.0});
  return {image.width() * k, image.height() * k};
}

QString byteText(std::int64_t bytes) {
  if (bytes == 1) return QStringLiteral("1 byte");
  if (bytes < 1000) return QString::number(bytes) + QStringLiteral(" bytes");
  static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  do {
    value /= 1000;
    ++unit;
  } while (value >= 999.95 && unit < 4);
  // Kilobytes as whole numbers; larger units keep one decimal.
  const QString number =
      unit == 0 ? QString::number(std::llround(value)) : QString::number(value, 'f', 1);
  return number + u' ' + QLatin1String(units[unit]);
}

std::vector<MemberRecord> awayMentioned(const QString& display,
                                        const std::vector<MemberRecord>& members,
                                        const std::optional<std::string>& excluded) {
  std::vector<const MemberRecord*> away;
  std::vector<QString> names;
  for (const MemberRecord& m : members) {
    if (!m.outOfOffice || !m.outOfOffice->active || m.isMe) continue;
    if (excluded && m.userId == *excluded) continue;
    away.push_back(&m);
    names.push_back(q(m.name));
  }
  // One pass over the "@"s of the draft, however long, rather than one search per teammate.
  std::vector<bool> mentioned(away.size(), false);
  const QStringView text(display);
  for (qsizetype at = away.empty() ? -1 : text.indexOf(u'@'); at >= 0;
       at = text.indexOf(u'@', at + 1)) {
    const QStringView rest = text.sliced(at + 1);
    for (std::size_t i = 0; i < away.size(); ++i)
      if (!mentioned[i] && rest.startsWith(names[i])) mentioned[i] = true;
  }
  std::vector<MemberRecord> out;
  for (std::size_t i = 0; i < away.size(); ++i)
    if (mentioned[i]) out.push_back(*away[i]);
  return out;
}

bool uploading(const std::vector<PendingFile>& files) {
  return std::ranges::any_of(files, [](const PendingFile& f) { return !f.uploaded; });
}

bool canSend(const QString& display, const std::vector<PendingFile>& files) {
  if (uploading(files)) return false;
  // Without a trimmed copy: a long draft is read only up to its first letter.
  return std::ranges::any_of(display, [](QChar c) { return !c.isSpace(); }) || !files.empty();
}

bool applyUpload(std::vector<PendingFile>& files, const QString& id,
                 const std::optional<AttachmentRecord>& record) {
  const auto it = std::ranges::find(files, id, &PendingFile::id);
  if (it == files.end()) return false;
  if (record)
    it->uploaded = record;
  else
    files.erase(it);
  return true;
}

bool removeFile(std::vector<PendingFile>& files, const QString& id) {
  return std::erase_if(files, [&](const PendingFile& f) { return f.id == id; }) > 0;
}

bool putsBack(bool composerEmpty, const Target& sent, const Target& now) {
  return composerEmpty && sent == now;
}

bool isRunnable(const QString& path) {
  static const QStringList suffixes = {"exe", "msi", "jar", "desktop", "sh",       "bash", "bat",
                                       "cmd", "com", "ps1", "run",     "appimage", "py",   "pl",
                                       "rb",  "vbs", "scr", "bin",     "deb",      "rpm"};
  if (suffixes.contains(QFileInfo(path).suffix().toLower())) return true;
  static const QStringList kinds = {"application/x-executable",
                                    "application/x-pie-executable",
                                    "application/x-sharedlib",
                                    "application/x-shellscript",
                                    "application/x-desktop",
                                    "application/x-ms-dos-executable",
                                    "application/x-msdownload",
                                    "application/x-msi",
                                    "application/x-ms-shortcut",
                                    "application/java-archive",
                                    "application/x-java-archive",
                                    "application/x-executable-script",
                                    "text/x-python",
                                    "text/x-perl",
                                    "application/x-perl",
                                    "application/x-ruby",
                                    "application/vnd.appimage"};
  const QMimeDatabase db;
  for (const auto mode : {QMimeDatabase::MatchExtension, QMimeDatabase::MatchContent}) {
    const QMimeType type = db.mimeTypeForFile(path, mode);
    for (const QString& kind : kinds)
      if (type.inherits(kind)) return true;
  }
  // A script names its interpreter on its first line, whatever the file is called.
  QFile file(path);
  if (file.open(QIODevice::ReadOnly) && file.peek(2) == "#!") return true;
  return false;
}

const QStringList& reactionPalette() {
  static const QStringList palette = {QStringLiteral("\U0001F44D"), QStringLiteral("\u2764\uFE0F"),
                                      QStringLiteral("\U0001F604"), QStringLiteral("\U0001F389"),
                                      QStringLiteral("\U0001F440"), QStringLiteral("\u2705")};
  return palette;
}

}  // namespace vusk::chat
