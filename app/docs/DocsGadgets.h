#pragma once
// The docs tree's records as QML value types (see app/model/RecordGadget.h).

#include "app/docs/DocPageRecords.h"
#include "app/model/RecordGadget.h"
#include "core/docs.h"

namespace vusk::app {

VUSK_GADGET(DocNode, id, title, folder, depth, hasChildren, parent, color, projectId, locked)
VUSK_GADGET(DocsTree, favorites, personal, tree, trash)

using docs::DocDraft;
using docs::EditorCommand;
using docs::EditorPerson;
VUSK_GADGET(EditorCommand, id, script)
VUSK_GADGET(DocDraft, id, quote)
VUSK_GADGET(EditorPerson, id, name, color)

}  // namespace vusk::app
