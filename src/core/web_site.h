// The product web site. Its base address is configured here and nowhere else.
#pragma once

#include <string>

namespace vm {

inline constexpr const char* kSiteBase = "http://www.velmoratxt.com";
inline constexpr int kProgramVersion = 4012;

// The start page shown in the view at start-up: "/View/Home.asp?Ver=4012" on the site.
inline std::string StartPageAddress() {
  return std::string(kSiteBase) + "/View/Home.asp?Ver=" + std::to_string(kProgramVersion);
}

}  // namespace vm
