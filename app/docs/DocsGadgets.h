#pragma once
// The docs tree's records as QML value types (see app/model/GadgetFace.h).

#include "app/model/GadgetFace.h"
#include "core/docs.h"

namespace vusk::app {

VUSK_GADGET(DocNode, id, title, folder, depth, hasChildren, parent, color, projectId, locked)
VUSK_GADGET(DocsTree, favorites, personal, tree, trash)

}  // namespace vusk::app
