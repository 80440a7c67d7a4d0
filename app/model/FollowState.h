#pragma once
// How a view object follows a feature state that may join the model after it was made (the
// model makes a state on its first need; tests and the gallery may make one later, or let one
// go first). Following makes no state: a state not made has nothing to tell yet.

#include <QObject>
#include <QPointer>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/model/SessionCore.h"

namespace vusk::app {

// Connects the signals `changes` of the model's state of type S to `slot` for as long as
// `owner` lives: the state there now, and each one that joins later, is connected once. When a
// state of that type joins or leaves after this call, `slot` runs as well, so the owner reads
// what it shows again.
template <class S, class Owner, class Slot>
void followState(SessionCore& model, Owner* owner, std::initializer_list<void (S::*)()> changes,
                 Slot slot) {
  // Held as a plain object: the one that leaves is told from its destructor, no longer an S.
  auto followed = std::make_shared<QPointer<QObject>>();
  const auto attach = [owner, followed, slot, list = std::vector(changes)](S* state) {
    *followed = state;
    if (!state) return;
    for (auto signal : list) QObject::connect(state, signal, owner, slot);
  };
  attach(model.template madeState<S>());
  QObject::connect(&model, &SessionCore::statesChanged, owner,
                   [model = &model, owner, followed, attach, slot] {
                     // A state that leaves is still alive here: compare with the registry.
                     S* now = model->template madeState<S>();
                     if (static_cast<QObject*>(now) == followed->data()) return;
                     attach(now);
                     if constexpr (std::is_member_function_pointer_v<Slot>) {
                       (owner->*slot)();
                     } else {
                       (void)owner;  // the receiver of a member slot only
                       slot();
                     }
                   });
}

}  // namespace vusk::app
