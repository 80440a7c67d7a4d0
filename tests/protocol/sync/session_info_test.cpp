// protocol/sync/session_info.h stands alone: it is included first here, with nothing before it.
#include "protocol/sync/session_info.h"

#include <gtest/gtest.h>

#include <optional>

namespace vusk {
namespace session_info_test {

TEST(SessionInfoHeader, PlainRecordsStandAlone) {
  SessionInfo info{.userId = "u",
                   .workspaces = {WorkspaceInfo{.id = "w", .name = "Acme", .domainJoin = true}},
                   .setups = {SetupRecord{.workspaceId = "w", .step = 2}}};
  EXPECT_EQ(info.workspaces.front().themeCode, std::nullopt);
  EXPECT_FALSE(info.setups.front().creating);
  EXPECT_EQ(info, SessionInfo(info));
  info.setups.front().dismissed = true;
  EXPECT_NE(info.setups.front(), SetupRecord{});
}

}  // namespace session_info_test
}  // namespace vusk
