#pragma once
// One row of the menus: the application's own rows and those the features add (app/commands).

#include <functional>
#include <string>

namespace vusk::app {
class SessionCore;
}

namespace vusk::shell {

// One menu command: where it shows, its key and when it is offered.
struct Command {
  std::string id = {};
  std::string menu = {};
  std::string title = {};
  std::string shortcut = {};  // a QKeySequence text; empty for none
  std::function<bool(const app::SessionCore&)> enabled = {};
  std::function<bool(const app::SessionCore&)> shown = {};
  std::function<void(app::SessionCore&)> action = {};
  // A title that follows the model; none: `title`.
  std::function<std::string(const app::SessionCore&)> titleOf = {};
  // A separator line stands above the row.
  bool separatorBefore = false;
  // While a text field has the keyboard, the key is the field's: the shortcut stands down, and
  // the row chosen from the menu hands the field its key instead of acting.
  bool fieldKey = false;
};

}  // namespace vusk::shell
