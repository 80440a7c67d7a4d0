#pragma once
// The state of one feature: its stored fields (under the names the views read), its reads of the
// cache and its actions, in the feature's own library. The session core keeps a registry of them:
// it refreshes each when the records it reads change, tells each before the session ends or the
// workspace changes (a call leaves, a sheet closes), and asks them about the places and parts of
// places their feature shows. QML reaches a state as its module's singleton (`InboxState`, ...).
//
// A state is made after its model and goes before it; it joins the registry when its
// constructor calls `join()` (its last step: joining refreshes it) and leaves it on destruction.
// The program gives the model a recipe for each feature's state (`StateRecipe`), and the model
// makes a state on its first need: when QML or C++ first asks for it, or when a place, a space or
// a part it answers for is first shown or asked about. So the first frame waits only for the
// states it shows.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/Routing.h"
#include "core/change_kinds.h"

namespace vusk {
class VuskClient;
}

namespace vusk::app {

class SessionCore;

// The features whose state the model finds by key. The sidebar's rows read the model itself;
// its tree is the model's navigation. A feature that is not in this table names its state
// itself, so that adding a feature changes nothing here.
#define VUSK_FEATURE_STATES(X) \
  X(signin)                    \
  X(inbox)                     \
  X(chat)                      \
  X(tasks)                     \
  X(projects)                  \
  X(docs)                      \
  X(calendar)                  \
  X(calls)                     \
  X(people)                    \
  X(commands)                  \
  X(setup)                     \
  X(settings)                  \
  X(richtext)                  \
  X(sharing)

enum class StateKey : std::uint8_t {
#define VUSK_STATE_KEY(name) name,
  VUSK_FEATURE_STATES(VUSK_STATE_KEY)
#undef VUSK_STATE_KEY
};

// The table's name of a key: "inbox", "chat", ...
[[nodiscard]] std::string_view stateName(StateKey key);

// A part of a place that a link or a notification names, opened with its place: the owning
// state takes it.
struct Focus {
  enum class Kind : std::uint8_t {
    inboxItem,    // the inbox item to open
    event,        // the event whose editor opens
    taskComment,  // the task or project comment to scroll to and highlight
    pageThread,   // the page comment thread to open once the page shows
    chatThread,   // the thread to open in the main window's channel
    person,       // the member whose profile opens
    projectTab,   // the tab a project opens on, by its text
  };
  Kind kind = Kind::inboxItem;
  std::optional<std::string> id;  // none clears what the kind names
  // The place the part belongs to, for a part that only its own place may take (a page's
  // thread); none for the others.
  std::optional<std::string> in{};
  // When the part takes place, in seconds since 1970, for a caller that knows it better than the
  // cache does (an event's occurrence); none: the owning state looks it up.
  std::optional<std::int64_t> at{};

  bool operator==(const Focus&) const = default;
};

class FeatureState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  ~FeatureState() override;

  // The table's row of the state; none for a feature that is not in the table.
  [[nodiscard]] std::optional<StateKey> key() const { return key_; }
  // The state's name: its table row's, or the one it names itself.
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] SessionCore& core() const { return *model_; }

  // The kinds of record the state's reads depend on; a refresh that changed none of them leaves
  // the state as it is (a moved selection refreshes every state).
  [[nodiscard]] virtual ChangedKinds reads() const = 0;
  // Re-reads the state's fields from the cache for the workspace and the current selection.
  virtual void refresh(const VuskClient& client, const std::string& workspaceId,
                       const std::optional<Destination>& selection) = 0;
  // The session is about to end; the client is still signed in.
  virtual void beforeSignOut() {}
  // The current workspace is about to be left, for another or for none (it was deleted); it is
  // still current. The state clears what belongs to that workspace.
  virtual void workspaceSwitched() {}
  // The selection moved from `old` to the model's current one; the refresh follows.
  virtual void selectionMoved(const std::optional<Destination>& old) { (void)old; }

  // Navigation, for the destinations the feature shows; none: not this feature's to say.
  [[nodiscard]] virtual std::optional<bool> exists(const Destination& d) const {
    (void)d;
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<std::string> title(const Destination& d) const {
    (void)d;
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<AppSpace> spaceOf(const Destination& d) const {
    (void)d;
    return std::nullopt;
  }
  // The sidebar's entries of a space in their order, for a space whose sidebar the feature fills.
  [[nodiscard]] virtual std::optional<std::vector<Destination>> sidebarOrder(AppSpace space) const {
    (void)space;
    return std::nullopt;
  }
  // The place a space opens on when it has no last place; none: not this feature's space.
  [[nodiscard]] virtual std::optional<std::optional<Destination>> start(AppSpace space) const {
    (void)space;
    return std::nullopt;
  }
  // The entry of the sidebar that stands for `d` when `d` has none of its own (a task stands
  // for its project).
  [[nodiscard]] virtual std::optional<Destination> standIn(const Destination& d) const {
    (void)d;
    return std::nullopt;
  }

  // The project that `d` belongs to, for a destination of the feature that belongs to one (a
  // project's doc); what a new task goes into while `d` is open.
  [[nodiscard]] virtual std::optional<std::string> projectOf(const Destination& d) const {
    (void)d;
    return std::nullopt;
  }

  // Whether a guest finds anything in the space, for a space whose sidebar the feature fills.
  [[nodiscard]] virtual std::optional<bool> guestSees(AppSpace space) const {
    (void)space;
    return std::nullopt;
  }

  // Takes the part a link names when it is this feature's; true when taken.
  virtual bool focus(const Focus& part) {
    (void)part;
    return false;
  }
  // The part is open on screen now (a notification for it would tell nothing new).
  [[nodiscard]] virtual bool showing(const Focus& part) const {
    (void)part;
    return false;
  }

 protected:
  FeatureState(SessionCore& model, StateKey key);
  // The state of a feature the table does not name.
  FeatureState(SessionCore& model, std::string name);
  // Adds the state to its model's registry (the constructor's last step).
  void join();

  // Initial values read from the preferences.
  template <class E>
  [[nodiscard]] E readEnum(std::string_view key, E fallback = static_cast<E>(0)) const {
    const auto stored = prefText(key);
    if (!stored) return fallback;
    return fromText<E>(*stored).value_or(fallback);
  }
  [[nodiscard]] std::optional<std::string> prefText(std::string_view key) const;
  [[nodiscard]] std::set<std::string> readTextSet(std::string_view key) const;

  // The empty effect of a field row.
  template <class T>
  void noEffect(bool, const T&) {}

 private:
  SessionCore* model_;
  QPointer<QObject> modelAlive_;  // the model, while it lives
  std::optional<StateKey> key_;
  std::string name_;
};

// How the model makes one feature's state on first need, and what it is first needed for.
struct StateRecipe {
  const QMetaObject* type = nullptr;  // the state's class: a request for it or a base makes it
  std::optional<StateKey> key{};      // a request by this key makes it
  std::function<std::unique_ptr<FeatureState>(SessionCore&)> make;
  std::vector<AppSpace> spaces{};           // shown with these spaces
  std::vector<Destination::Kind> places{};  // answers for these places (exists, title, ...)
  std::vector<Focus::Kind> parts{};         // takes these parts of places

  // The recipe of the state S, made by its constructor from the model.
  template <class S>
  static StateRecipe of(std::optional<StateKey> key = std::nullopt) {
    return {&S::staticMetaObject, key, [](SessionCore& m) { return std::make_unique<S>(m); }};
  }
};

}  // namespace vusk::app
