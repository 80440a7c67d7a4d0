#pragma once
// What the app model asks of each feature's state: it re-reads its fields when the records it
// depends on change, and it may act before the session ends or the workspace changes (a call
// leaves, a sheet closes). The model calls its states in the order they were added.

#include <optional>
#include <string>

#include "app/model/Routing.h"
#include "core/change_kinds.h"

namespace vusk {
class VuskClient;
}

namespace vusk::app {

class FeatureState {
 public:
  virtual ~FeatureState() = default;

  // The kinds of record the state's reads depend on; a refresh that changed none of them leaves
  // the state as it is.
  [[nodiscard]] virtual ChangedKinds reads() const = 0;
  // Re-reads the state's fields from the cache for the workspace and the current selection.
  virtual void refresh(const VuskClient& client, const std::string& workspaceId,
                       const std::optional<Destination>& selection) = 0;
  // The session is about to end; the client is still signed in.
  virtual void beforeSignOut() {}
  // The current workspace is about to be left, for another or for none (it was deleted); it is
  // still current.
  virtual void workspaceSwitched() {}
};

}  // namespace vusk::app
