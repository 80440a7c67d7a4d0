// The codec of `Mutation`: the one translation unit that instantiates the codecs of all the
// operations.

#include "protocol/sync/mutation.h"

#include "protocol/sync/tagged.h"

namespace vusk {

namespace {

using Tagged = sync_detail::TaggedCodec<Mutation, json::Codec<Mutation>>;

static_assert(Tagged::names == json::Codec<Mutation>::names);

}  // namespace

bool json::Codec<Mutation>::read(Reader& in, Mutation& out) { return Tagged::read(in, out); }

bool json::Codec<Mutation>::read(const Value& in, Mutation& out, std::string& error) {
  return Tagged::read(in, out, error);
}

void json::Codec<Mutation>::write(const Mutation& v, std::string& out) { Tagged::write(v, out); }

json::Value json::Codec<Mutation>::to_value(const Mutation& v) { return Tagged::to_value(v); }

bool json::Codec<Mutation>::has_non_finite(const Mutation& v) { return Tagged::has_non_finite(v); }

bool json::Codec<Mutation>::read_document(std::string_view doc, Mutation& out, Error& error) {
  return Tagged::read_document(doc, out, error);
}

std::string_view mutation_type(const Mutation& m) { return kMutationTypes[m.index()]; }

bool has_non_finite(const Mutation& m) { return sync_detail::any_non_finite(m); }

bool has_non_finite(const MutationRequest& request) {
  return sync_detail::any_non_finite(request.mutations);
}

}  // namespace vusk
