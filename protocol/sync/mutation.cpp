// The codec of `Mutation`: the one translation unit that instantiates the codecs of all the
// operations.

#include "protocol/sync/mutation.h"

#include <array>
#include <new>
#include <utility>

#include "protocol/sync/tagged.h"

namespace vusk {

namespace {

using Tagged = sync_detail::TaggedCodec<MutationOps, json::Codec<Mutation>>;

// The header's name table and the codec's must agree case by case, since mutation_type looks names
// up by the union's index.
static_assert(Tagged::names == json::Codec<Mutation>::names);

// Move-constructs case I of the union at `at` from *op, one function per case.
using Take = void (*)(void* at, void* op) noexcept;
template <std::size_t... I>
constexpr std::array<Take, kMutationCount> takers(std::index_sequence<I...>) {
  // `op` must point to the exact type of case I, as the cast is unchecked. The unary plus turns
  // the captureless lambda into a plain function pointer for the table.
  return {+[](void* at, void* op) noexcept {
    using Op = std::variant_alternative_t<I, MutationOps>;
    ::new (at) MutationOps(std::in_place_index<I>, std::move(*static_cast<Op*>(op)));
  }...};
}
constexpr std::array<Take, kMutationCount> kTakers =
    takers(std::make_index_sequence<kMutationCount>{});

}  // namespace

// storage_ is raw bytes, so each constructor must build a union there before ops() may be called.
Mutation::Mutation() noexcept { ::new (storage_) MutationOps(); }

Mutation::Mutation(const Mutation& other) { ::new (storage_) MutationOps(other.ops()); }

// The source keeps a live, moved-from union of the same case, which its own destructor still has
// to destroy.
Mutation::Mutation(Mutation&& other) noexcept {
  ::new (storage_) MutationOps(std::move(other.ops()));
}

Mutation& Mutation::operator=(const Mutation& other) {
  ops() = other.ops();
  return *this;
}

Mutation& Mutation::operator=(Mutation&& other) noexcept {
  ops() = std::move(other.ops());
  return *this;
}

Mutation::~Mutation() { ops().~MutationOps(); }

bool Mutation::operator==(const Mutation& other) const { return ops() == other.ops(); }

std::size_t Mutation::index() const noexcept { return ops().index(); }

// Expects storage_ without a live union, since nothing is destroyed first; the converting
// constructor calls it that way. The index is unchecked here: that constructor's requires clause
// keeps it below kMutationCount.
void Mutation::take(std::size_t index, void* op) noexcept { kTakers[index](storage_, op); }

bool json::Codec<Mutation>::read(Reader& in, Mutation& out) { return Tagged::read(in, out.ops()); }

bool json::Codec<Mutation>::read(const Value& in, Mutation& out, std::string& error) {
  return Tagged::read(in, out.ops(), error);
}

void json::Codec<Mutation>::write(const Mutation& v, std::string& out) {
  Tagged::write(v.ops(), out);
}

json::Value json::Codec<Mutation>::to_value(const Mutation& v) { return Tagged::to_value(v.ops()); }

bool json::Codec<Mutation>::has_non_finite(const Mutation& v) {
  return Tagged::has_non_finite(v.ops());
}

bool json::Codec<Mutation>::read_document(std::string_view doc, Mutation& out, Error& error) {
  return Tagged::read_document(doc, out.ops(), error);
}

// A LeaveChannel, for instance, has index 4 and yields "leave_channel".
std::string_view mutation_type(const Mutation& m) { return kMutationTypes[m.index()]; }

bool has_non_finite(const Mutation& m) { return sync_detail::any_non_finite(m.ops()); }

// An empty request gives false; otherwise the scan stops at the first mutation with a non-finite
// number.
bool has_non_finite(const MutationRequest& request) {
  for (const Mutation& m : request.mutations) {
    if (has_non_finite(m)) return true;
  }
  return false;
}

}  // namespace vusk
