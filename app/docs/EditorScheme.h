#pragma once
// The editor page's own address space: "vusk-editor://editor/" serves the page's folder from the
// resources, the web channel's script, and "files/{id}", the page's images once downloaded; any
// other address is not found, and nothing on disk is reachable by name. The editor's private
// (off-the-record) web profile carries it (EditorEngine makes and drops that profile).

#include <QUrl>
#include <functional>

class QObject;
class QQuickWebEngineProfile;

namespace vusk::app {
class SessionCore;
}

namespace vusk::docs::editor_scheme {

// Before the application object is made; the editor is shown only in a process that did.
void registerScheme();
[[nodiscard]] bool registered();
// The editor page's address: the one the view loads and the only one it may show.
[[nodiscard]] QUrl pageUrl();
// A new private profile serving the scheme, owned by `parent`; its images are read through the
// client of the model `model` gives at each request.
[[nodiscard]] QQuickWebEngineProfile* makeProfile(QObject* parent,
                                                  std::function<app::SessionCore*()> model);

}  // namespace vusk::docs::editor_scheme
