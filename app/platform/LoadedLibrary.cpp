#include "app/platform/LoadedLibrary.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <optional>
#include <utility>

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

void giveBackLibraryPages(const QList<QByteArray>& names) {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return;
  // The mapping whose lines follow, while it is one of the libraries' that cannot be written.
  std::optional<std::pair<quintptr, quintptr>> range;
  for (const QByteArray& line : smaps.readAll().split('\n')) {
    // A mapping's head is "start-end perms offset dev inode path"; its lines are "Name: value kB".
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() >= 6 && fields[1].size() == 4 && fields[0].contains('-')) {
      range.reset();
      const QByteArray& path = fields[5];
      if (fields[1].contains('w') ||
          std::none_of(names.begin(), names.end(),
                       [&path](const QByteArray& name) { return path.contains(name); }))
        continue;
      const qsizetype dash = fields[0].indexOf('-');
      bool read = false;
      bool readEnd = false;
      const auto start = fields[0].left(dash).toULongLong(&read, 16);
      const auto end = fields[0].mid(dash + 1).toULongLong(&readEnd, 16);
      if (read && readEnd && end > start) range.emplace(start, end);
    } else if (range && fields.size() >= 2 && fields[0] == "Anonymous:") {
      if (fields[1] == "0")
        (void)madvise(reinterpret_cast<void*>(range->first), range->second - range->first,
                      MADV_DONTNEED);
      range.reset();
    }
  }
}

}  // namespace vusk::app::platform
