#pragma once
// What only some sessions use (the editor's web view, the call engine, the HEIF decoder) lives in
// libraries of the program's own, so that a start neither maps nor relocates what they link. Each
// is loaded by name on first need and stays loaded for the rest of the run.

#include <QString>

namespace vusk::app::platform {

// The library's handle, or null with why in `error`. It is looked for through the program's run
// path (which holds each library's folder in the build tree), where it is installed beside the
// program, then in the program's own folder.
[[nodiscard]] void* loadOwnLibrary(const char* name, QString& error);

// The address of `entry` in that library, or null with why in `error`.
[[nodiscard]] void* ownLibraryEntry(const char* name, const char* entry, QString& error);

}  // namespace vusk::app::platform
