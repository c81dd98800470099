// Sets environment variables for the life of the object and puts the old values back.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace vm::test {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // `value` is UTF-8, as the OS holds it.
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.push_back({name, old ? old : "", old != nullptr});
  }
  std::vector<Saved> saved_;
};

}  // namespace vm::test
