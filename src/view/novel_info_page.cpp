/*
 * Builds the two local HTML pages the view shows in place of web pages: the novel-information page
 * and the unreachable-address page. Every outside text passes through EscapeHtml, which walks by
 * character so that the second byte of a two-byte character is copied untouched. Row pairs a fixed
 * label with an escaped value, and SizeText writes the size in bytes with a rounded-down KB or MB
 * figure.
 */
#include "view/novel_info_page.h"

#include "core/text.h"

namespace vm {

std::string AuthorFromFileName(std::string_view fileName) {
  std::string name(fileName);
  // Each marker is removed everywhere, so the first dash that is left decides the split.
  for (const char* junk : {"《", "》", ".txt", "<", ">"}) name = TextReplace(name, junk, "", 1, -1, false);
  int dash = TextFind(name, "-");
  // TextFind gives 1-based positions, so dash is also the 0-based index just past the dash:
  // "书名-作者" gives 5, and the rest is "作者". No dash gives a value below 1.
  if (dash < 1) return {};
  return TextTrim(name.substr(static_cast<size_t>(dash)));
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Walk by character as the engine decodes them: the second byte of a two-byte character
  // is never markup, but a stray lead byte before "<" is a byte of its own.
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (const size_t length = MarkupCharLength(text, i); length > 1) {
      out.append(text.substr(i, length));
      i += length - 1;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// Only the value is escaped; the labels are fixed text.
std::string Row(std::string_view label, std::string_view value) {
  return "<tr><th>" + std::string(label) + "</th><td>" + EscapeHtml(value) + "</td></tr>";
}

std::string SizeText(uint64_t bytes) {
  std::string text = std::to_string(bytes) + " 字节";
  if (bytes >= 1024 * 1024) {
    // Tenths are cut, not rounded: 1,600,000 bytes give 15 tenths, shown as 1.5 MB.
    uint64_t tenths = bytes * 10 / (1024 * 1024);
    text += "（" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB）";
  } else if (bytes >= 1024) {
    // 1536 bytes show as 1 KB.
    text += "（" + std::to_string(bytes / 1024) + " KB）";
  }
  return text;
}

}  // namespace

std::string NovelInfoPageHtml(const NovelInfo& info) {
  std::string html =
      "<!DOCTYPE html><html><head><title>小说信息</title>"
      "<style>body{font-family:sans-serif;margin:2em;color:#333;background:#fdfdf6}"
      "h1{font-size:1.4em}th{text-align:left;padding:.3em 1.5em .3em 0;white-space:nowrap;vertical-align:top}"
      "td{padding:.3em 0;word-break:break-all}</style></head><body id=\"NovelInfo\">";
  // Without an open novel only the notice is shown, and no other field of info is read.
  if (!info.open) {
    html += "<h1>小说信息</h1><p>还没有打开小说！</p></body></html>";
    return html;
  }
  html += "<h1>《" + EscapeHtml(info.name) + "》</h1><table>";
  html += Row("小说名称", info.name);
  html += Row("作者", info.author.empty() ? std::string("未知") : info.author);
  html += Row("文件", info.path);
  html += Row("大小", SizeText(info.sizeBytes));
  html += Row("章节数", std::to_string(info.chapterCount));
  html += Row("字数", std::to_string(info.characters));
  html += Row("阅读位置", info.readingPosition.empty() ? std::string("（未选择）") : info.readingPosition);
  html += Row("进度", info.progress);
  html += "</table></body></html>";
  return html;
}

std::string UnreachablePageHtml(std::string_view address) {
  return "<!DOCTYPE html><html><head><title>无法打开网页</title>"
         "<style>body{font-family:sans-serif;margin:2em;color:#333;background:#fdfdf6}"
         "h1{font-size:1.4em}code{word-break:break-all}</style></head><body id=\"Unreachable\">"
         "<h1>无法打开网页</h1><p>网站现在连接不上，这个页面打不开：</p><p><code>" +
         EscapeHtml(address) + "</code></p><p>请检查网络连接，稍后再试。阅读小说不需要网络。</p></body></html>";
}

}  // namespace vm
