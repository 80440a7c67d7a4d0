/*
 * Binds ServerEvent to the shared tagged-union codec: each member of json::Codec<ServerEvent>
 * forwards to Tagged, and read_server_event turns the bool and error of read_document into a
 * Result.
 */
#include "protocol/sync/changes.h"

#include <utility>

#include "protocol/sync/tagged.h"

namespace vusk {

namespace {

using Tagged = sync_detail::TaggedCodec<ServerEvent, json::Codec<ServerEvent>>;

static_assert(Tagged::names == json::Codec<ServerEvent>::names);

}  // namespace

bool json::Codec<ServerEvent>::read(Reader& in, ServerEvent& out) { return Tagged::read(in, out); }

bool json::Codec<ServerEvent>::read(const Value& in, ServerEvent& out, std::string& error) {
  return Tagged::read(in, out, error);
}

void json::Codec<ServerEvent>::write(const ServerEvent& v, std::string& out) {
  Tagged::write(v, out);
}

json::Value json::Codec<ServerEvent>::to_value(const ServerEvent& v) { return Tagged::to_value(v); }

bool json::Codec<ServerEvent>::has_non_finite(const ServerEvent& v) {
  return Tagged::has_non_finite(v);
}

bool json::Codec<ServerEvent>::read_document(std::string_view doc, ServerEvent& out, Error& error) {
  return Tagged::read_document(doc, out, error);
}

// On failure the local event is dropped and the caller gets only the error, moved out.
json::Result<ServerEvent> read_server_event(std::string_view frame) {
  ServerEvent event;
  json::Error error;
  if (!json::Codec<ServerEvent>::read_document(frame, event, error)) {
    return std::unexpected(std::move(error));
  }
  return event;
}

// The reference points into `event` and must not outlive it. Without the lambda's explicit return
// type the lambda would return a copy, and this reference would dangle.
const Uuid& workspace_of(const ServerEvent& event) {
  return std::visit([](const auto& c) -> const Uuid& { return c.workspace_id; }, event);
}

}  // namespace vusk
