#include "core/api.h"

namespace vusk {

Api::Api(std::string_view server_url) {
  while (!server_url.empty() && server_url.back() == '/') server_url.remove_suffix(1);
  base_ = server_url;
}

}  // namespace vusk
