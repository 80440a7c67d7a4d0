#pragma once
// The editor page's own address space: "vusk-editor://editor/" serves the page's folder from the
// resources, the web channel's script, and "files/{id}", the page's images once downloaded; any
// other address is not found, and nothing on disk is reachable by name. One private
// (off-the-record) web profile per process carries it.

#include <QUrl>

class QQuickWebEngineProfile;

namespace vusk::app {
class AppModel;
}

namespace vusk::docs::editor_scheme {

// Before the application object is made; the editor is shown only in a process that did.
void registerScheme();
[[nodiscard]] bool registered();
// The editor page's address: the one the view loads and the only one it may show.
[[nodiscard]] QUrl pageUrl();
// The shared profile; its images are read through the given model's client.
[[nodiscard]] QQuickWebEngineProfile* profile(app::AppModel* model);

}  // namespace vusk::docs::editor_scheme
