#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

QCoro::Task<bool> AppModel::commentOnTask(std::string issueId, OptText parentId, std::string text) {
  // The body goes as typed: neither trimmed nor refused when empty.
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return dropValue(c.addTaskComment(ws, issueId, parentId, text));
  };
  auto pending = attempt(std::move(body));
  co_return co_await pending;
}

QCoro::Task<bool> AppModel::editTaskComment(std::string commentId, std::string text) {
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.editTaskComment(ws, commentId, text);
  };
  auto pending = attempt(std::move(body));
  co_return co_await pending;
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

QCoro::Task<bool> AppModel::commentOnUpdate(std::string updateId, OptText parentId,
                                            std::string text) {
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return dropValue(c.addUpdateComment(ws, updateId, parentId, text));
  };
  auto pending = attempt(std::move(body));
  co_return co_await pending;
}

QCoro::Task<bool> AppModel::editUpdateComment(std::string commentId, std::string text) {
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.editUpdateComment(ws, commentId, text);
  };
  auto pending = attempt(std::move(body));
  co_return co_await pending;
}

void AppModel::deleteUpdateComment(std::string commentId) {
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    return c.deleteUpdateComment(ws, commentId);
  });
}

}  // namespace vusk::app
