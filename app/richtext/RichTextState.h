#pragma once
// Rich text's state: the reference catalogue of the current workspace, built afresh on each ask,
// and its lookup by key, cached until the model reloads or the number of members changes.

#include <QtQml/qqmlregistration.h>

#include <QVariant>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureState.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/richtext/RefItem.h"
#include "core/chat.h"
#include "core/docs.h"
#include "core/sidebar.h"

namespace vusk::richtext {

// The catalogue from its sources: people, pages, tasks, projects, channels, each in its source's
// order. A failed task or project read leaves that kind empty.
[[nodiscard]] std::vector<RefItem> buildCatalog(const std::vector<MemberRecord>& members,
                                                const std::vector<DocNode>& nodes,
                                                const std::vector<DocNode>& pages,
                                                const Result<std::vector<IssueRecord>>& issues,
                                                const Result<std::vector<ProjectChoice>>& projects,
                                                const std::optional<Sidebar>& sidebar);

class RichTextState : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Moves whenever a lookup taken before may be stale: bind to it to read the lookup again.
  Q_PROPERTY(int lookupRevision READ lookupRevision NOTIFY lookupChanged)

 public:
  // QML's RichTextState is the state the session core made (app::SessionCore::qmlState).
  static RichTextState* create(QQmlEngine* engine, QJSEngine* js) {
    return app::SessionCore::qmlState<RichTextState>(engine, js);
  }

  using OptCache = std::optional<RefCache>;

  explicit RichTextState(app::SessionCore& model);

  // The catalogue and its lookup as last built, with what they were built from.
  [[nodiscard]] const OptCache& refCache() const { return m_refCache; }
  void setRefCache(OptCache value) { m_refCache = std::move(value); }

  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&,
               const std::optional<app::Destination>&) override {}

  [[nodiscard]] std::vector<RefItem> refCatalog() const;
  [[nodiscard]] const RefLookup& refLookup();
  [[nodiscard]] int lookupRevision() const { return revision_; }
  // Where the catalogue comes from when there is no client to read it from (the views' tests
  // and the gallery); none: the client's cache.
  void setCatalogSource(std::function<std::vector<RefItem>()> source);

  // The members' names a mention may match, longest first (equal lengths in the members' order),
  // made once per list of members.
  [[nodiscard]] const refs::MentionNames& mentionNames();
  // The first member whose name equals the mention's, letter case ignored.
  [[nodiscard]] const MemberRecord* memberNamed(std::u16string_view name);

  // A chip's click: a comment's link through the app's router, else the item itself.
  Q_INVOKABLE void openChip(const QVariantMap& ref);

  Q_INVOKABLE [[nodiscard]] QVariantList catalogItems() const;
  // The item under a key, undefined when the lookup has none.
  Q_INVOKABLE [[nodiscard]] QVariant lookup(const QString& key);
  Q_INVOKABLE [[nodiscard]] bool lookupEmpty() { return refLookup().isEmpty(); }

 Q_SIGNALS:
  void lookupChanged();

 private:
  void moved();
  void membersMoved();
  int revision_ = 0;
  std::function<std::vector<RefItem>()> catalogSource_;
  struct Names {
    bool built = false;
    refs::MentionNames names;
    std::vector<std::pair<std::u16string, std::size_t>> byLower;  // sorted; first member wins
  };
  Names names_;

  OptCache m_refCache{};
};

}  // namespace vusk::richtext
