// A shared library opened by its soname when the program first needs it, so that a command
// that never speaks or converts does not pay for loading the library and everything it pulls
// in. Nothing here throws; a library or function that cannot be found leaves an explanation.
#pragma once

#include <string>

namespace vm {

class SharedLibrary {
 public:
  // Opens `soname` (for example "libespeak-ng.so.1") with the dynamic loader's search rules.
  // `package` names the Debian package that installs it, for the explanation.
  SharedLibrary(const char* soname, const char* package);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }

  // The address of the function `name`, or nullptr (the library is then treated as missing:
  // Error() says which function is lacking).
  template <class F>
  F* Function(const char* name) {
    return reinterpret_cast<F*>(Find(name));
  }

  // Whether every function asked for so far was found in a loaded library.
  bool IsComplete() const { return IsLoaded() && error_.empty(); }

  // Why the library cannot be used, in the program's words (UTF-8/ASCII: the soname, the
  // package and the loader's own reason); empty when it can.
  const std::string& Error() const { return error_; }

 private:
  void* Find(const char* name);

  void* handle_ = nullptr;
  std::string soname_;
  std::string package_;
  std::string error_;
};

}  // namespace vm
