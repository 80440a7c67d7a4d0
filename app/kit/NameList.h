#pragma once
// Names joined as the locale writes a list: "Grace and Alan", "Grace, Alan, and Ada".

#include <QLocale>
#include <QString>
#include <vector>

namespace vusk::kit {

// One formatter per locale, made on first use; main thread only. Without one for the locale the
// names are joined with commas.
[[nodiscard]] QString joinNames(const std::vector<QString>& names, const QLocale& locale);

}  // namespace vusk::kit
