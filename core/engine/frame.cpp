/*
 * Runs a write as token, request and catch-up in turn; the first error returns at once, so
 * catch_up follows only a request that succeeded.
 */
#include "core/engine/frame.h"

#include "core/engine/catch_up.h"

namespace vusk {

Task<Result<void>> mutate(std::shared_ptr<Inner> inner, Uuid workspace,
                          std::vector<Mutation> mutations) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT_VOID(inner->api().mutate(
      std::move(token),
      MutationRequest{.workspace_id = workspace, .mutations = std::move(mutations)}));
  VUSK_CO_AWAIT_VOID(catch_up(inner, workspace));
  co_return Result<void>{};
}

}  // namespace vusk
