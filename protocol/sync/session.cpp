/*
 * Converts protocol session types into flat records with ids as strings; to_session_info is the
 * entry that applies the other two converters to each list element.
 */
#include "protocol/sync/session.h"

#include <optional>

namespace vusk {

// Any flow other than exactly "create", including an empty one, gives creating = false.
SetupRecord to_setup_record(const MemberSetup& setup) {
  return SetupRecord{
      .workspaceId = setup.workspace_id.str(),
      .creating = setup.flow == "create",
      .step = setup.step,
      .skipped = setup.skipped,
      .dismissed = setup.dismissed,
      .landing = setup.landing,
  };
}

// The icon id is tested before str() is called on it, so a workspace without an icon keeps
// nullopt, not an empty string.
WorkspaceInfo to_workspace_info(const Workspace& workspace) {
  return WorkspaceInfo{
      .id = workspace.id.str(),
      .name = workspace.name,
      .themeCode = workspace.theme_code,
      .iconId = workspace.icon_id ? std::optional(workspace.icon_id->str()) : std::nullopt,
      .emailDomain = workspace.email_domain,
      .domainJoin = workspace.domain_join,
  };
}

// Both lists keep their order. Match a setup to its workspace by workspaceId, not by index.
SessionInfo to_session_info(const SessionResponse& session) {
  SessionInfo info{
      .userId = session.user.id.str(),
      .name = session.user.name,
      .email = session.user.email,
      .workspaces = {},
      .fullName = session.profile.full_name,
      .timeZone = session.profile.time_zone,
      .pictureUrl = session.profile.picture_url,
      .setups = {},
  };
  info.workspaces.reserve(session.workspaces.size());
  for (const Workspace& w : session.workspaces) info.workspaces.push_back(to_workspace_info(w));
  info.setups.reserve(session.setups.size());
  for (const MemberSetup& s : session.setups) info.setups.push_back(to_setup_record(s));
  return info;
}

}  // namespace vusk
