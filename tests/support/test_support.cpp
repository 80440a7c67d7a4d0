/*
 * Builds temporary folders and repeatable records for tests. Small numbers become fixed ids, and
 * the message and label builders rest on that mapping, so equal numbers give equal ids in every
 * run.
 */
#include "tests/support/test_support.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <thread>

namespace vusk::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vusk-core-XXXXXX").string();
  // `mkdtemp` writes the final name over the X's in place, hence the mutable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error-code overload reports a failed removal without throwing, as an exception leaving a
  // destructor would end the program.
  std::filesystem::remove_all(path_, ec);
}

// Only joins the path and creates nothing; an absolute `name` would replace the folder.
std::string TempDir::file(std::string_view name) const { return (path_ / name).string(); }

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout;
       std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last check after the deadline catches a change during the final sleep, and makes a zero
  // timeout test once.
  return done();
}

// The number is written in hex: id(10) ends in 00a, id(16) in 010.
Uuid id(unsigned n) { return *Uuid::parse(fmt::format("00000000-0000-7000-8000-{:012x}", n)); }

std::string sid(unsigned n) { return id(n).str(); }

DateTime at_seconds(std::int64_t s) { return DateTime::from_unix_seconds(s); }

Message message(unsigned message_id, unsigned channel_id, std::optional<unsigned> parent,
                DateTime created_at, unsigned workspace_id) {
  Message m;
  m.id = id(message_id);
  m.workspace_id = id(workspace_id);
  m.channel_id = id(channel_id);
  if (parent) m.parent_id = id(*parent);
  m.author_id = id(999);
  m.author_name = "Ada";
  m.body = fmt::format("message {}", message_id);
  m.created_at = created_at;
  return m;
}

Label label(unsigned label_id, unsigned workspace_id, std::string name) {
  Label l;
  l.id = id(label_id);
  l.workspace_id = id(workspace_id);
  l.name = std::move(name);
  l.color = "#FF0000";
  return l;
}

json::Value label_json(const Uuid& label_id, const Uuid& workspace, std::string name) {
  Label l = label(0, 0, std::move(name));
  l.id = label_id;
  l.workspace_id = workspace;
  return json::to_value(l);
}

}  // namespace vusk::test
