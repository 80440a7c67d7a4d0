#include "app/AppModel.h"
#include "app/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

QCoro::Task<bool> AppModel::commentOnTask(std::string issueId, OptText parentId, std::string body) {
  // The body goes as typed: neither trimmed nor refused when empty.
  co_return co_await attempt([=](const VuskClient& c, const std::string& ws) {
    return dropValue(c.addTaskComment(ws, issueId, parentId, body));
  });
}

QCoro::Task<bool> AppModel::editTaskComment(std::string commentId, std::string body) {
  co_return co_await attempt([=](const VuskClient& c, const std::string& ws) {
    return c.editTaskComment(ws, commentId, body);
  });
}

void AppModel::deleteTaskComment(std::string commentId) {
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    return c.deleteTaskComment(ws, commentId);
  });
}

void AppModel::setFollowingTask(std::string issueId, bool on) {
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    return c.setTaskFollowing(ws, issueId, on);
  });
}

}  // namespace vusk::app
