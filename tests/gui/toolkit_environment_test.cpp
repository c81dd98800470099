// The message locale comes from the environment; numbers stay in the C locale.
#include "ui/toolkit_environment.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <optional>
#include <string>

namespace vm::ui {
namespace {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ToolkitEnvironmentTest, MessagesFollowTheEnvironmentNumbersStayC) {
  const std::string messagesBefore = setlocale(LC_MESSAGES, nullptr);
  {
    // C.UTF-8 is present on every glibc system; LC_ALL would reach LC_NUMERIC too.
    ScopedEnvironment all("LC_ALL", "C.UTF-8");
    EXPECT_EQ(UseMessageLocaleFromEnvironment(), "C.UTF-8");
    EXPECT_STREQ(setlocale(LC_MESSAGES, nullptr), "C.UTF-8");
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
  }
  {
    // A locale that is not installed leaves the messages as they were.
    ScopedEnvironment all("LC_ALL", "xx_YY.UTF-8");
    EXPECT_EQ(UseMessageLocaleFromEnvironment(), "C.UTF-8");
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
  }
  setlocale(LC_MESSAGES, messagesBefore.c_str());
}

}  // namespace
}  // namespace vm::ui
