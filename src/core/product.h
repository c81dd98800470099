// The product's name, version and web site, as the caption, the About page and the help
// links show them. GB18030 texts.
#pragma once

namespace vm {

inline constexpr const char* kProductCaption = "VelmoraTXT小说阅读器";
inline constexpr int kProductVersion = 4012;
// The version as the caption writes it after the novel name.
inline constexpr const char* kProductVersionText = "4.012";
// Base address of the product web site; pages are appended to it ("/View/Home.asp?...").
inline constexpr const char* kProductSite = "http://www.velmoratxt.com";

}  // namespace vm
