/*
 * Replaces the clipboard's content with plain text, and does nothing when Qt offers no clipboard
 * object.
 */
#include "app/platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vusk::app::platform {

void copyText(const QString& text) {
  auto* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear();
  clipboard->setText(text);
}

}  // namespace vusk::app::platform
