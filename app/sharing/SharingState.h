#pragma once
// The invite and share sheets' state: inviting people to the workspace with the channels,
// projects and pages they are to get.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureState.h"
#include "core/channels.h"

namespace vusk::sharing {

// An item chosen in the share and invite sheets.
struct ShareTarget {
  enum class Kind : std::uint8_t { channel, project, page };
  Kind kind = Kind::channel;
  std::string id;
  std::string title;
  std::optional<std::string> color;
};

class SharingState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's sharing")

 public:
  explicit SharingState(app::AppModel& model);

  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&,
               const std::optional<app::Destination>&) override {}

  // True when the core took the invitation.
  QCoro::Task<bool> invite(std::vector<std::string> emails, InviteRole role,
                           std::vector<ShareTarget> access, std::string note);

  // `role`: the InviteRole's case number; `access`: maps of {kind: case number, id, title,
  // color}. An unknown role or an entry that does not read sends nothing and answers false.
  Q_INVOKABLE QCoro::QmlTask invite(const QStringList& emails, int role, const QVariantList& access,
                                    const QString& note);
};

}  // namespace vusk::sharing
