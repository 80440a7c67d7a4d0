#pragma once
// A page's saved versions while the person browses them: the list, the version previewed, and
// the saved states fetched so far (kept as Base64 text for the life of the object). The scripts
// it makes go to the editor page. Texts of the list: day groups, stamps and author lines.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/QmlValue.h"
#include "core/op.h"
#include "core/versions.h"

namespace vusk::app {
class SessionCore;
}
namespace vusk::kit {
class Days;
}

namespace vusk::docs {

// Where a history reads from; each read is made when it is needed and gives nothing when there
// is no client or no workspace at that moment.
struct VersionSource {
  std::function<std::optional<Op<std::vector<PageVersion>>>()> versions;
  std::function<std::optional<Op<std::string>>(const std::string& versionId)> state;
};
// The session core's current client and workspace, read at each call.
[[nodiscard]] VersionSource versionSource(app::SessionCore& model, std::string pageId);

// The version to preview first: the one before the current one, or the only one.
[[nodiscard]] std::optional<std::string> defaultSelection(const std::vector<PageVersion>& versions);
// The list's line under a version's time.
[[nodiscard]] QString authorLine(const PageVersion& version, bool current);
// "Today", "Yesterday", "Mar 5", or "Mar 5, 2024" for an instant in seconds.
[[nodiscard]] QString dayLabel(std::int64_t at, const kit::Days& days);
// The time of day in the short style.
[[nodiscard]] QString timeText(std::int64_t at, const kit::Days& days);
// The day label, a blank, the time.
[[nodiscard]] QString stamp(std::int64_t at, const kit::Days& days);
// Runs of adjacent versions with the same day label, in list order.
[[nodiscard]] std::vector<std::pair<QString, std::vector<PageVersion>>> dayGroups(
    const std::vector<PageVersion>& versions, const kit::Days& days);

inline constexpr const char* kHideVersion = "window.vuskEditor.hideVersion()";
[[nodiscard]] std::string restoreScript(const std::string& state);

class DocHistory : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page")
  Q_PROPERTY(QString pageId READ pageIdText CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString failed READ failedText NOTIFY failedChanged)
  Q_PROPERTY(QString selected READ selectedText WRITE pick NOTIFY selectedChanged)
  Q_PROPERTY(bool showChanges READ showChanges WRITE setShowChanges NOTIFY showChangesChanged)
  Q_PROPERTY(bool pickedIsCurrent READ pickedIsCurrent NOTIFY selectedChanged)

 public:
  using OptText = std::optional<std::string>;

  DocHistory(std::string pageId, VersionSource source, QObject* parent = nullptr);

  [[nodiscard]] const std::string& pageId() const { return pageId_; }
  [[nodiscard]] const std::vector<PageVersion>& versions() const { return versions_; }
  [[nodiscard]] bool loading() const { return loading_; }
  [[nodiscard]] const OptText& failed() const { return failed_; }
  [[nodiscard]] const OptText& selected() const { return selected_; }
  [[nodiscard]] bool showChanges() const { return showChanges_; }
  [[nodiscard]] bool pickedIsCurrent() const;
  // Whether the selection names a version of the list.
  [[nodiscard]] bool selectedListed() const;

  void setSelected(OptText id);
  void setShowChanges(bool on);

  // Fetches the list; a failure shows as `failed`, never on the banner.
  QCoro::Task<> load();
  // A version's saved state, fetched once and kept; nothing on any failure.
  QCoro::Task<OptText> state(std::string versionId);
  // The preview of the selected version, with the state before it when there is one.
  QCoro::Task<OptText> showScript();

 signals:
  void versionsChanged();
  void loadingChanged();
  void failedChanged();
  void selectedChanged();
  void showChangesChanged();

 private:
  [[nodiscard]] QString pageIdText() const { return app::qs(pageId_); }
  [[nodiscard]] QString failedText() const;
  [[nodiscard]] QString selectedText() const;
  void pick(const QString& id);

  std::string pageId_;
  VersionSource source_;
  std::vector<PageVersion> versions_;
  bool loading_ = true;
  OptText failed_;
  OptText selected_;
  bool showChanges_ = true;
  std::map<std::string, std::string> states_;
};

}  // namespace vusk::docs
