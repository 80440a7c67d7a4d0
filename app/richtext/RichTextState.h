#pragma once
// Rich text's state: the reference catalogue of the current workspace, built afresh on each ask,
// and its lookup by key, cached until the model reloads or the number of members changes.

#include <QtQml/qqmlregistration.h>

#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "app/richtext/RefItem.h"
#include "core/chat.h"
#include "core/docs.h"
#include "core/sidebar.h"

namespace vusk::richtext {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_RICHTEXT_FIELDS(X) X(12, refCache, RefCache, OptCache, {}, plain, pub, noEffect)

// The catalogue from its sources: people, pages, tasks, projects, channels, each in its source's
// order. A failed task or project read leaves that kind empty.
[[nodiscard]] std::vector<RefItem> buildCatalog(const std::vector<MemberRecord>& members,
                                                const std::vector<DocNode>& nodes,
                                                const std::vector<DocNode>& pages,
                                                const Result<std::vector<IssueRecord>>& issues,
                                                const Result<std::vector<ProjectChoice>>& projects,
                                                const std::optional<Sidebar>& sidebar);

class RichTextState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's rich text")
  // Moves whenever a lookup taken before may be stale: bind to it to read the lookup again.
  Q_PROPERTY(int lookupRevision READ lookupRevision NOTIFY lookupChanged)

 public:
  using OptCache = std::optional<RefCache>;

  explicit RichTextState(app::AppModel& model);

  VUSK_RICHTEXT_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&,
               const std::optional<app::Destination>&) override {}

  [[nodiscard]] std::vector<RefItem> refCatalog() const;
  [[nodiscard]] const RefLookup& refLookup();
  [[nodiscard]] int lookupRevision() const { return revision_; }

  Q_INVOKABLE [[nodiscard]] QVariantList catalogItems() const;
  // The item under a key, undefined when the lookup has none.
  Q_INVOKABLE [[nodiscard]] QVariant lookup(const QString& key);
  Q_INVOKABLE [[nodiscard]] bool lookupEmpty() { return refLookup().isEmpty(); }

 Q_SIGNALS:
  void lookupChanged();

 private:
  void moved();
  int revision_ = 0;

  VUSK_RICHTEXT_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::richtext
