/*
 * Doubles each "&" in a copy: "Babbage & Co" becomes "Babbage && Co".
 */
#include "app/kit/MenuText.h"

namespace vusk::kit {

QString menuLiteral(const QString& text) {
  QString out = text;
  return out.replace(u'&', QStringLiteral("&&"));
}

}  // namespace vusk::kit
