/*
 * Loads shared libraries at run time, looks up entry points in them, and releases memory their
 * mapped pages hold. loadOwnLibrary() tries the loader's own search, then folders beside the
 * program; ownLibraryEntry() builds on it and leaves the library loaded, so the address stays
 * valid. giveBackLibraryPages() works separately, from the process's own memory map.
 */
#include "app/platform/LoadedLibrary.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <vector>

namespace vusk::app::platform {

// Judge success by the handle, not by error: when a later folder works, error still holds the
// earlier failures.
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
  // Clears any older message, so the text read below belongs to this dlsym.
  dlerror();
  void* address = dlsym(handle, entry);
  if (!address) error = QString::fromLocal8Bit(dlerror());
  return address;
}

// Drops pages that still match their file; the kernel reads them in again on the next access.
// Without access to either proc file it does nothing.
void giveBackLibraryPages(const QList<QByteArray>& names) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  // Each page's entry: bit 63 present, 62 swapped out, 61 the file's own page (or shared); one
  // copied for a write is present without bit 61, or swapped.
  QFile pageMap(QStringLiteral("/proc/self/pagemap"));
  if (!maps.open(QIODevice::ReadOnly) || !pageMap.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return;
  const auto page = static_cast<quint64>(sysconf(_SC_PAGESIZE));
  // Present and file-backed gives 1 > 1, false; present but copied gives 1 > 0, true; neither
  // present nor swapped gives 0 > 0, false.
  const auto written = [](quint64 entry) {
    return ((entry >> 62) & 1) != 0 || ((entry >> 63) & 1) > ((entry >> 61) & 1);
  };
  for (const QByteArray& line : maps.readAll().split('\n')) {
    // "start-end perms offset dev inode path"
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Mappings without a path have fewer than six fields; writable ones are left alone.
    if (fields.size() < 6 || fields[1].contains('w')) continue;
    const QByteArray& path = fields[5];
    if (std::none_of(names.begin(), names.end(),
                     [&path](const QByteArray& name) { return path.contains(name); }))
      continue;
    const qsizetype dash = fields[0].indexOf('-');
    bool read = false;
    bool readEnd = false;
    const quint64 start = fields[0].left(dash).toULongLong(&read, 16);
    const quint64 end = fields[0].mid(dash + 1).toULongLong(&readEnd, 16);
    if (!read || !readEnd || end <= start) continue;
    // One 8-byte entry per page: with 4096-byte pages, 7000-a000 (hex) needs 3 entries, read from
    // offset 7 * 8 = 56.
    std::vector<quint64> entries((end - start) / page);
    const auto bytes = static_cast<qint64>(entries.size() * sizeof(quint64));
    // One written page spares the whole mapping, since dropping a private copy would bring back
    // the file's bytes and lose the change. An incomplete read spares it too.
    if (!pageMap.seek(static_cast<qint64>(start / page * sizeof(quint64))) ||
        pageMap.read(reinterpret_cast<char*>(entries.data()), bytes) != bytes ||
        std::any_of(entries.begin(), entries.end(), written))
      continue;
    (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  }
}

}  // namespace vusk::app::platform
