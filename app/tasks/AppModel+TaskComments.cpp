#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

QCoro::Task<bool> AppModel::commentOnTask(std::string issueId, OptText parentId, std::string text) {
  // The body goes as typed: neither trimmed nor refused when empty.
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.addTaskComment(ws, issueId, parentId, text);
  });
  const auto done = co_await pending;
  co_return done.has_value();
}

QCoro::Task<bool> AppModel::editTaskComment(std::string commentId, std::string text) {
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.editTaskComment(ws, commentId, text);
  });
  const auto done = co_await pending;
  co_return done.has_value();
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
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.addUpdateComment(ws, updateId, parentId, text);
  });
  const auto done = co_await pending;
  co_return done.has_value();
}

QCoro::Task<bool> AppModel::editUpdateComment(std::string commentId, std::string text) {
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.editUpdateComment(ws, commentId, text);
  });
  const auto done = co_await pending;
  co_return done.has_value();
}

void AppModel::deleteUpdateComment(std::string commentId) {
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    return c.deleteUpdateComment(ws, commentId);
  });
}

}  // namespace vusk::app
