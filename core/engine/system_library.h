#pragma once
// A system library the core opens when it first needs it rather than at the program's start.
// Linking it would have the loader map it and its whole tree of libraries (and run their set-up)
// before main, on the way to the first window, for work that comes later or never: the HTTP
// client's tree alone is some thirty libraries. The soname is fixed in the code, never taken from
// outside. A library once opened stays for the process's life: its threads and exit handlers may
// outlive any one user.

#include <string>

namespace vusk {

class SystemLibrary {
 public:
  explicit SystemLibrary(const char* soname);
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
  // Why it did not open, or which function it lacks; empty while all went well.
  [[nodiscard]] const std::string& failure() const { return failure_; }

  // The named function of the library (or of a library it brought in), typed as its declaration
  // in the library's header: `function<decltype(curl_easy_init)>("curl_easy_init")`. Null, with
  // the failure noted, when the library has none.
  template <class F>
  [[nodiscard]] F* function(const char* name) {
    return reinterpret_cast<F*>(symbol(name));
  }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace vusk
