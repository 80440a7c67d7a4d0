#include "app/platform/LoadedLibrary.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QCoreApplication>

namespace vusk::app::platform {

void* loadOwnLibrary(const char* name, QString& error) {
  // Called from the program's own code, so its run path is searched too.
  if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
  error = QString::fromLocal8Bit(dlerror());
  const QString from = QCoreApplication::applicationDirPath() + u'/';
  for (const QString& folder : {from + QStringLiteral(VUSK_LIBRARIES_BESIDE "/"), from}) {
    const QByteArray path = (folder + QLatin1String(name)).toLocal8Bit();
    if (void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) return handle;
    error += QStringLiteral("; ") + QString::fromLocal8Bit(dlerror());
  }
  return nullptr;
}

void* ownLibraryEntry(const char* name, const char* entry, QString& error) {
  void* handle = loadOwnLibrary(name, error);
  if (!handle) return nullptr;
  dlerror();
  void* address = dlsym(handle, entry);
  if (!address) error = QString::fromLocal8Bit(dlerror());
  return address;
}

}  // namespace vusk::app::platform
