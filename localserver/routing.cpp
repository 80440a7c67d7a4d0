/*
 * Picks the handler for a request, keeps a bounded log of requests, and holds a queue of one-time
 * misbehaviours (fail, hang, reset, drip) that callers set up in advance. dispatch() finds the
 * route, settles who the user is and runs the handler; take_control() hands out the queued
 * misbehaviours. Routes, controls, log and store each have a mutex of their own, and waiters on
 * the log are woken through log_cv.
 */
#include <fmt/format.h>

#include <cstdio>

#include "localserver/server_p.h"

namespace vusk::local {

namespace {

bool method_matches(std::string_view wanted, std::string_view method) {
  return wanted.empty() || wanted == "*" || iequals(wanted, method);
}

}  // namespace

Response Server::Impl::dispatch(Request& req) {
  Route found;
  bool path_known = false;
  {
    std::lock_guard lock(routes_mu);
    // Searched from the last route added to the first, so a later route() takes precedence over an
    // earlier one for the same method and path.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      std::vector<std::string_view> captures;
      if (!match_path(it->pattern, req.path, &captures)) continue;
      // Remembered across the loop: a path that matches only under other methods ends in 405, an
      // unmatched one in 404.
      path_known = true;
      if (!iequals(it->method, req.method)) continue;
      // Copied out, since the handler runs after the lock is released and the list may change
      // meanwhile.
      found = *it;
      for (auto c : captures) req.params.push_back(decode(c, false));
      break;
    }
  }
  if (!found.handler) {
    return path_known ? Response::error(405, "method not allowed")
                      : Response::error(404, "not found");
  }
  if (found.auth == Auth::token) {
    auto auth = req.header("authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (auth && auth->starts_with(kBearer)) req.token = auth->substr(kBearer.size());
    // An empty token is refused without asking the store; a user that is found stays in req.user
    // for the handler.
    req.user = req.token.empty() ? std::nullopt : user_for_token(req.token);
    if (!req.user) return Response::error(401, "sign in required");
  }
  try {
    return found.handler(req);
  } catch (const std::exception& e) {
    return Response::error(500, fmt::format("internal error: {}", e.what()));
  }
}

// Hands out a control once: the oldest match is erased as it is taken, so two fail_next() calls
// for one path last for two matching calls.
std::optional<Control> Server::Impl::take_control(std::string_view method, std::string_view path) {
  std::lock_guard lock(controls_mu);
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (method_matches(it->method, method) && path_matches(it->path, path)) {
      Control c = std::move(*it);
      controls.erase(it);
      return c;
    }
  }
  return std::nullopt;
}

void Server::Impl::log(const Request& req) {
  if (options.request_log == 0) return;
  constexpr std::size_t kBodyBytes = 1 << 20;  // of one body, at most
  constexpr std::size_t kAllBodies = 64 << 20;
  LoggedRequest entry{req.method, req.target, req.headers, {}};
  if (req.body_file.empty()) {
    entry.body = req.body.substr(0, kBodyBytes);
  } else if (std::FILE* f = std::fopen(req.body_file.c_str(), "rb")) {
    entry.body.resize(kBodyBytes);
    // The second resize trims the buffer to what was read, so a 300-byte file logs 300 bytes.
    entry.body.resize(std::fread(entry.body.data(), 1, kBodyBytes, f));
    std::fclose(f);
  }
  {
    std::lock_guard lock(log_mu);
    log_bytes += entry.body.size();
    log_entries.push_back(std::move(entry));
    // The oldest entries go first. 64 bodies of 1 MiB just fit, and a 65th pushes one out. The
    // newest entry stays whatever the total, and each dropped body is subtracted so that log_bytes
    // keeps matching the list.
    while (log_entries.size() > options.request_log ||
           (log_bytes > kAllBodies && log_entries.size() > 1)) {
      log_bytes -= log_entries.front().body.size();
      log_entries.pop_front();
    }
  }
  log_cv.notify_all();
}

std::optional<Uuid> Server::Impl::user_for_token(std::string_view token) {
  std::lock_guard lock(store_mu);
  auto user = store.user_for_token(token);
  // The members page's "last active" is the person's latest request.
  if (Person* p = user ? store.person(*user) : nullptr) p->last_request = store.now();
  return user;
}

void Server::set_update_feed(std::string body, std::string content_type) {
  route("GET", "/updates/feed", Auth::none,
        [body = std::move(body), type = std::move(content_type)](const Request&) {
          return Response::bytes(body, type);
        });
}

void Server::route(std::string method, std::string pattern, Auth auth, Handler handler) {
  std::lock_guard lock(impl_->routes_mu);
  impl_->routes.push_back(Route{std::move(method), std::move(pattern), auth, std::move(handler)});
}

void Server::fail_next(std::string method, std::string path, unsigned status, std::string body,
                       std::string content_type) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(Control{Control::Kind::fail, std::move(method), std::move(path), status,
                                    std::move(body), std::move(content_type)});
}

void Server::hang_next(std::string method, std::string path) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(
      Control{Control::Kind::hang, std::move(method), std::move(path), 0, {}, {}});
}

void Server::release_hung() {
  // Cancels every hang timer at once, whichever method or path it was queued for.
  impl_->on_io([impl = impl_.get()] {
    for (auto& t : impl->hang_timers) t->cancel();
  });
}

std::size_t Server::hung_count() const { return impl_->hung.load(); }

void Server::reset_next(std::string method, std::string path) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(
      Control{Control::Kind::reset, std::move(method), std::move(path), 0, {}, {}});
}

void Server::drip_next(std::string method, std::string path, std::string body,
                       std::chrono::milliseconds every, std::string content_type) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(Control{Control::Kind::drip, std::move(method), std::move(path), 200,
                                    std::move(body), std::move(content_type), every});
}

std::vector<LoggedRequest> Server::requests() const {
  std::lock_guard lock(impl_->log_mu);
  return {impl_->log_entries.begin(), impl_->log_entries.end()};
}

std::vector<LoggedRequest> Server::requests(std::string_view method, std::string_view path) const {
  std::vector<LoggedRequest> out;
  std::lock_guard lock(impl_->log_mu);
  for (const auto& r : impl_->log_entries) {
    if (method_matches(method, r.method) && path_matches(path, r.path())) out.push_back(r);
  }
  return out;
}

void Server::clear_requests() {
  std::lock_guard lock(impl_->log_mu);
  impl_->log_entries.clear();
  impl_->log_bytes = 0;
}

bool Server::wait_for_request(std::string_view method, std::string_view path,
                              std::chrono::milliseconds timeout) {
  // The condition is tested before any waiting, so a request already in the log satisfies it at
  // once; clear_requests() beforehand makes it wait for a new one. Entries trimmed from the log no
  // longer count.
  std::unique_lock lock(impl_->log_mu);
  return impl_->log_cv.wait_for(lock, timeout, [&] {
    return std::any_of(impl_->log_entries.begin(), impl_->log_entries.end(), [&](const auto& r) {
      return method_matches(method, r.method) && path_matches(path, r.path());
    });
  });
}

}  // namespace vusk::local
