#!/usr/bin/env bash
# Writes a generated GBK novel for the benchmarks to FILE:
#   long   about 50 MB: 200 volumes ("第N卷 卷名N") of 100 chapters ("第N章 章节标题N"), each
#          chapter about 2.5 KB of Chinese prose in CR LF lines with the odd "第" inside the
#          prose, as real novels have (bench/generated_novel.h builds the same text);
#   short  about 69 MB: 310 000 short chapters of two lines each, like the serial novels with
#          hundreds of thousands of chapters.
#   verse  about 7.3 MB: 44 000 short poems as chapters ("第N章 题"), each of four (or now and then eight)
#          lines of five or seven characters a half line, drawn from a few hundred characters
#          with common ones far more often, as collections of classical verse are.
#
#   bench/make_novel.sh long|short|verse FILE
set -euo pipefail
kind="${1:?long or short}"
out="${2:?output file}"
case "$kind" in
  long)
    awk 'BEGIN {
      split("他第一次见到这样的景象，心中不由得一震。|远处的山峦在云雾中若隐若现，仿佛一幅徐徐展开的水墨画卷。|她轻声说道：“我们明天一早就出发，不要让任何人知道。”|这是第三天了，城中的百姓依旧没有等到援军的消息。|风从山谷里吹过来，带着松针和泥土的气息。", s, "|");
      n = 0;
      for (v = 1; v <= 200; v++) {
        printf "第%d卷 卷名%d\r\n", v, v;
        for (c = 1; c <= 100; c++) {
          n++;
          printf "第%d章 章节标题%d\r\n", n, n;
          for (l = 0; l < 13; l++) printf "　　%s%s%s%s\r\n", s[(n + l) % 5 + 1], s[(n + l + 1) % 5 + 1], s[(n + l + 2) % 5 + 1], s[(n + l + 3) % 5 + 1];
        }
      }
    }' ;;
  short)
    awk 'BEGIN {
      split("他第一次见到这样的景象，心中不由得一震。|远处的山峦在云雾中若隐若现。|她轻声说道：“我们明天一早就出发。”|这是第三天了，城中依旧没有消息。|风从山谷里吹过来。", s, "|");
      for (c = 1; c <= 310000; c++) {
        printf "第%d章 章节标题%d\r\n", c, c;
        for (l = 0; l < 2; l++) printf "　　%s%s%s\r\n", s[(c + l) % 5 + 1], s[(c + l + 1) % 5 + 1], s[(c + l + 2) % 5 + 1];
      }
    }' ;;
  verse)
    awk 'BEGIN {
      n = split("山 水 风 月 花 春 秋 人 天 日 云 雨 江 夜 雪 声 不 无 有 一 中 来 去 归 何 此 时 年 君 我 千 万 里 长 空 明 白 青 红 落 流 飞 上 下 高 深 远 行 见 心 知 生 寒 清 香 色 城 门 楼 台 草 木 石 松 竹 柳 烟 霜 露 星 河 海 波 舟 客 家 乡 路 马 鸟 声 酒 杯 歌 梦 思 愁 泪 别 相 逢 送 望 看 听 闻 问 笑 老 少 新 旧 故 今 古 东 西 南 北 前 后 半 独 孤 寂 静 闲 忙 晚 晓 朝 暮 阳 阴 光 影 翠 碧 金 玉 龙 凤 仙 佛 寺 僧 道 经 书 剑 琴 棋 诗 画 亭 桥 岸 沙 林 野 田 园 村 市 宫 殿 王 侯 将 兵 战 胜 败 死 亡 存 在 自 然 多 少 大 小 几 重 满 尽 初 已 未 犹 更 还 又 复 欲 将 为 是 非 得 失 入 出 开 关 起 坐 卧 眠 醒 吹 打 照 映 随 逐 过 度 经 留 住 离 散 聚 合 分 同 异 兮 也 矣 乎 哉 之 其 与 而 以 于 所 者 若 如 似 犹 共 谁 可 能 应 须 莫 休 且 方 正 才 便 只 惟 但 皆 都 各 自 相 交 连 接 横 斜 直 曲 动 摇 飘 洒 滴 浮 沉 浅 深 厚 薄 轻 重 冷 暖 热 凉 瘦 肥 弱 强 细 粗 短 长 宽 窄 近 遥 微 茫 苍 翁 童 女 儿 郎 妾 妻 母 父 兄 弟 友 宾 主 臣 民 官 吏 士 农 工 商 渔 樵 耕 读 钓 猎 牧 采 菊 兰 梅 荷 桃 李 杏 桂 枫 梧 桐 蝉 雁 鹤 鸦 莺 燕 蝶 蜂 猿 虎 鹿 羊 牛", c, " ");
      srand(7);
      total = 0;
      for (p = 1; p <= 44000; p++) {
        printf "第%d章 %s%s\r\n", p, c[int(n * rand() * rand()) + 1], c[int(n * rand() * rand()) + 1];
        lines = rand() < 0.9 ? 4 : 8;
        len = rand() < 0.5 ? 5 : 7;
        for (l = 0; l < lines; l++) {
          s = "　　";
          for (h = 0; h < 2; h++) {
            for (k = 0; k < len; k++) s = s c[int(n * rand() * rand()) + 1];
            s = s (h == 0 ? "，" : "。");
          }
          printf "%s\r\n", s;
        }
      }
    }' ;;
  *) echo "unknown kind: $kind (long, short or verse)" >&2; exit 2 ;;
esac | iconv -f UTF-8 -t GB18030 > "$out"
