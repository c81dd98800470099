/*
 * Builds the about text from fixed GB18030 lines, and the three link addresses from the product
 * site constant.
 */
#include "dialogs/about_page.h"

#include <iterator>

#include "core/product.h"

namespace vm {

std::string AboutText() {
  static constexpr const char* kLines[] = {
      "∷专注于TXT小说爱好者人手必备的实用工具∷ ",
      "",
      "              【主要功能】",
      "√ 本版程序添加网络支持功能，可解决大部分TXT小说中未含有小说分类、简介等信息，可直接联网取当前小说详细资料。"
      "当然，要指定正确的小说名称；",
      "√ 可调整显示区行间距，允许使用者自定义显示区样式，实现个性化阅读；",
      "√ 自动记忆使用者阅读进度，在下次打开时自动返回阅读位置；",
      "√ 汉字注音及发声功能使使用者在遇到生辟字时可以方便的知道该字的读法；",
      "√ 优化程序代码，让使用者用起来更方便，打开小说更快捷，稳定性更强大；",
      "√ 整个程序就是一个小巧快速的程序，无需另外安装任何支持文件即可运行。",
  };
  std::string text;
  for (size_t i = 0; i < std::size(kLines); ++i) {
    // A separator goes before every line except the first, so the text has no trailing CR LF; the
    // empty entry yields a blank line.
    if (i > 0) text += "\r\n";
    text += kLines[i];
  }
  return text;
}

// The maker is reached through the site's message board; the program names no person.
std::string AboutMailAddress() { return std::string(kProductSite) + "/gbook.asp"; }
// The same page as the mail link.
std::string AboutChatAddress() { return std::string(kProductSite) + "/gbook.asp"; }
std::string AboutHomeAddress() { return std::string(kProductSite) + "/"; }

}  // namespace vm
