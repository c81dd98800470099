#include "core/shared_library.h"

#include <dlfcn.h>

namespace vm {

SharedLibrary::SharedLibrary(const char* soname, const char* package) : soname_(soname), package_(package) {
  // RTLD_LOCAL: the library's symbols serve only the functions looked up here.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = ::dlerror();
    error_ = soname_ + " is not installed (Debian package " + package_ + ")";
    if (reason && *reason) error_ += ": " + std::string(reason);
  }
}

SharedLibrary::~SharedLibrary() {
  // Deliberately left loaded: objects and threads of the library may outlive this owner
  // until the process exits (espeak-ng's worker thread, its exit handler).
}

void* SharedLibrary::Find(const char* name) {
  if (!handle_) return nullptr;
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address && error_.empty())
    error_ = soname_ + " lacks the function " + name + " (Debian package " + package_ + ")";
  return address;
}

}  // namespace vm
