// A generated GBK novel of about 50 MB: 200 volumes of 100 chapters, each chapter about
// 2.5 KB of Chinese prose in CR LF lines with the odd "第" inside the prose, as real novels
// have. bench/measure_toc.sh writes the same text. GeneratedShortNovel is the other kind
// (`bench/make_novel.sh short`): 310 000 chapters of two short lines each, about 69 MB.
#pragma once

#include <cstdio>
#include <string>

namespace vm::bench {

inline const std::string& GeneratedNovel() {
  static const std::string text = [] {
    const char* sentences[] = {
        "他第一次见到这样的景象，心中不由得一震。",
        "远处的山峦在云雾中若隐若现，仿佛一幅徐徐展开的水墨画卷。",
        "她轻声说道：“我们明天一早就出发，不要让任何人知道。”",
        "这是第三天了，城中的百姓依旧没有等到援军的消息。",
        "风从山谷里吹过来，带着松针和泥土的气息。",
    };
    std::string t;
    t.reserve(52u << 20);
    char line[128];
    int n = 0;
    for (int v = 1; v <= 200; ++v) {
      std::snprintf(line, sizeof line, "第%d卷 卷名%d\r\n", v, v);
      t += line;
      for (int c = 1; c <= 100; ++c) {
        ++n;
        std::snprintf(line, sizeof line, "第%d章 章节标题%d\r\n", n, n);
        t += line;
        for (int l = 0; l < 13; ++l) {
          t += "　　";
          for (int k = 0; k < 4; ++k) t += sentences[(n + l + k) % 5];
          t += "\r\n";
        }
      }
    }
    return t;
  }();
  return text;
}

inline const std::string& GeneratedShortNovel() {
  static const std::string text = [] {
    const char* sentences[] = {
        "他第一次见到这样的景象，心中不由得一震。",
        "远处的山峦在云雾中若隐若现。",
        "她轻声说道：“我们明天一早就出发。”",
        "这是第三天了，城中依旧没有消息。",
        "风从山谷里吹过来。",
    };
    std::string t;
    t.reserve(70u << 20);
    char line[128];
    for (int c = 1; c <= 310000; ++c) {
      std::snprintf(line, sizeof line, "第%d章 章节标题%d\r\n", c, c);
      t += line;
      for (int l = 0; l < 2; ++l) {
        t += "　　";
        for (int k = 0; k < 3; ++k) t += sentences[(c + l + k) % 5];
        t += "\r\n";
      }
    }
    return t;
  }();
  return text;
}

}  // namespace vm::bench
