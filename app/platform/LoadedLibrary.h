#pragma once
// What only some sessions use (the editor's web view, the call engine, the HEIF decoder) lives in
// libraries of the program's own, so that a start neither maps nor relocates what they link. Each
// is loaded by name on first need and stays loaded for the rest of the run.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vusk::app::platform {

// The library's handle, or null with why in `error`. It is looked for through the program's run
// path (which holds each library's folder in the build tree), where it is installed beside the
// program, then in the program's own folder.
[[nodiscard]] void* loadOwnLibrary(const char* name, QString& error);

// The address of `entry` in that library, or null with why in `error`.
[[nodiscard]] void* ownLibraryEntry(const char* name, const char* entry, QString& error);

// The pages of the loaded libraries whose file names contain one of `names` that their run
// touched stay in the process's resident memory for as long as they are mapped, used again or not.
// Those that are still the file's own (code and constants: no page of the mapping was copied for a
// write) leave it here: each stays in the system's file cache, for the system to keep or take, and
// a later call into the library maps it from there again. Mappings holding written pages
// (relocated data) are left as they are. Reads the process's map of the libraries' pages only.
void giveBackLibraryPages(const QList<QByteArray>& names);

}  // namespace vusk::app::platform
