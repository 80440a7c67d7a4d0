#pragma once
// The desktop's general clipboard, written as plain text.

#include <QString>

namespace vusk::app::platform {

// Clears the clipboard, then puts `text` on it.
void copyText(const QString& text);

}  // namespace vusk::app::platform
