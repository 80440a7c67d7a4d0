#pragma once
// The editor's log: the page's own lines and its load failures, appended to
// $XDG_STATE_HOME/vusk/editor.log (~/.local/state/vusk when that is unset or not absolute).

#include <QString>

namespace vusk::docs::editor_log {

[[nodiscard]] QString path();
// One line: the UTC time, a blank, the message with its line breaks written "\n". Failures
// are ignored.
void write(const QString& message);

}  // namespace vusk::docs::editor_log
