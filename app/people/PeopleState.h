#pragma once
// The people directory's state: the filter it lists by, the member it shows and the member whose
// profile sheet is open; and the person's own out-of-office period.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QVariant>
#include <optional>
#include <string>

#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"

namespace vusk {
struct OutOfOfficeRecord;
}

namespace vusk::people {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_PEOPLE_FIELDS(X)                                                                      \
  X(25, peopleFilter, PeopleFilter, app::PeopleFilter, app::PeopleFilter::everyone, observed, pub, \
    noEffect)                                                                                      \
  X(26, selectedPerson, SelectedPerson, OptText, {}, observed, pub, noEffect)                      \
  X(27, profileOpen, ProfileOpen, OptText, {}, observed, pub, noEffect)

class PeopleState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's people")

 public:
  using OptText = std::optional<std::string>;

  explicit PeopleState(app::AppModel& model);

  VUSK_PEOPLE_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;
  bool focus(const app::Focus& part) override;
  [[nodiscard]] bool showing(const app::Focus& part) const override;

  // The person's own out-of-office period (none turns it off); true when the core took it.
  QCoro::Task<bool> setOutOfOffice(std::optional<OutOfOfficeRecord> ooo);

 private:
  VUSK_PEOPLE_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::people
