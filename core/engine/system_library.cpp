#include "core/engine/system_library.h"

#include <dlfcn.h>

namespace vusk {

SystemLibrary::SystemLibrary(const char* soname)
    // Every function resolved now: a missing one shows here, not at some later call.
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* why = dlerror();
    failure_ = std::string(soname) + " could not be loaded" + (why ? std::string(": ") + why : "");
  }
}

void* SystemLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found && failure_.empty()) failure_ = std::string("the system library lacks ") + name;
  return found;
}

}  // namespace vusk
