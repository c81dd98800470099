/*
 * Small helpers for opening a novel, working on file names, settings files and text values and
 * keeping no state between calls. They derive the display name, read pagination settings with the
 * novel's settings file taking precedence over the program's config, and build the caption and
 * status-pane texts. They also store or drop the encoding choice and repair an unknown pagination
 * method in whichever file holds it.
 */
#include "session/novel_opening.h"

#include <algorithm>

#include "core/encoding_conversion.h"
#include "core/product.h"
#include "core/setting_ranges.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

std::string NovelNameFromFile(std::string_view fileName) {
  std::string name(fileName);
  for (const char* junk : {"《", "》", ".txt", "<", ">"}) name = TextReplace(name, junk, "", 1, -1, false);
  int dash = TextFind(name, "-");
  // TextFind's position is 1-based here, so dash − 1 characters are kept; a name starting with "-"
  // becomes empty.
  if (dash >= 1) name = TextLeft(name, dash - 1);
  return TextTrim(name);
}

NovelSettings ReadNovelSettings(std::string_view configFile, std::string_view novelSettingsFile) {
  auto read = [&](const SettingKey& programKey, const SettingKey& novelKey) {
    // The program-wide value is passed as the default of the novel's key, so the novel's own value
    // wins whenever it is present.
    return ReadKey(novelSettingsFile, novelKey, ReadKey(configFile, programKey));
  };
  NovelSettings s;
  s.method = read(keys::kMethod, keys::kNovelMethod);
  s.volumeExpression = read(keys::kVolumeExpression, keys::kNovelVolumeExpression);
  s.pageExpression = read(keys::kPageExpression, keys::kNovelPageExpression);
  s.pageSize = StoredPageSize(TextToInteger(read(keys::kPageSize, keys::kNovelPageSize)));
  // Skipping the contents has no program-wide fallback: a missing key reads as false.
  s.skipContents = ReadKey(novelSettingsFile, keys::kNovelSkipContents) == "1";
  return s;
}

std::string NovelCaption(std::string_view novelName) {
  return std::string(novelName) + " - " + kProductCaption + " v" + kProductVersionText;
}

std::string NovelNamePaneText(std::string_view novelName) { return "小说名：" + std::string(novelName); }

std::string CharCountPaneText(size_t novelBytes) {
  // Integer division: 1001 bytes give 500.
  return "字数：" + NumberToText(static_cast<int64_t>(novelBytes / 2));
}

bool HasNovelExtension(std::string_view path) {
  return path.size() >= 4 && TextToLower(path.substr(path.size() - 4)) == ".txt";
}

EncodingChoice ReadEncodingChoice(std::string_view novelSettingsFile) {
  return ParseEncodingChoice(ReadKey(novelSettingsFile, keys::kNovelEncoding)).value_or(EncodingChoice::Auto);
}

void WriteEncodingChoice(std::string_view novelSettingsFile, EncodingChoice choice) {
  if (choice == EncodingChoice::Auto) {
    // The key is deleted only when it holds something, so choosing Auto for a novel without a
    // stored choice writes nothing.
    if (!ReadKey(novelSettingsFile, keys::kNovelEncoding).empty()) DeleteKey(novelSettingsFile, keys::kNovelEncoding);
  } else {
    WriteKey(novelSettingsFile, keys::kNovelEncoding, EncodingChoiceName(choice));
  }
}

std::string EncodingStatusText(const NovelText& novel) {
  std::string text = std::string("  ") + EncodingName(novel.encoding);
  if (ManyInvalid(novel.characters, novel.invalid)) {
    // Rounded to the nearest percent, with the max guarding against zero characters: 3 of 200
    // gives (300 + 100) / 200 = 2.
    size_t percent = (novel.invalid * 100 + novel.characters / 2) / std::max<size_t>(novel.characters, 1);
    // Shown as at least 1%, so 1 invalid in 1000 (which rounds to 0) still reads "1%".
    text += "(" + NumberToText(static_cast<int64_t>(std::max<size_t>(percent, 1))) + "%无法识别)";
  }
  // The text is read with CR LF line ends whatever the file holds; the reader sees what it held.
  if (novel.lineEnds == LineEnds::Lf) text += " LF";
  if (novel.lineEnds == LineEnds::Cr) text += " CR";
  return text;
}

std::string UnwritableSettingsText(std::string_view settingsPath) {
  return "设置无法保存（阅读位置等），文件不能写入：" + std::string(settingsPath);
}

std::string UnwritableProgramSettingsText(std::string_view configFile) {
  return "程序设置无法保存（窗口位置、最近打开的小说等），文件不能写入：" + std::string(configFile);
}

std::string SettingsKeptElsewhereText(std::string_view settingsPath) {
  return "小说所在文件夹不能写入，本书设置保存在：" + std::string(settingsPath);
}

void MendTamperedMethod(std::string_view configFile, std::string_view novelSettingsFile) {
  // A marker no INI value can hold tells a missing key from an empty value.
  constexpr std::string_view kMissing = "\x01";
  std::string novel = ReadKey(novelSettingsFile, keys::kNovelMethod, kMissing);
  // Removing the novel's bad value lets the program-wide method apply; a missing key is left
  // alone.
  if (novel != kMissing && !IsKnownMethod(novel)) DeleteKey(novelSettingsFile, keys::kNovelMethod);
  std::string program = ReadKey(configFile, keys::kMethod, kMissing);
  // The program-wide value is overwritten with the chapters method, since there is nothing further
  // to fall back on.
  if (program != kMissing && !IsKnownMethod(program)) WriteKey(configFile, keys::kMethod, keys::kMethodChapters);
}

}  // namespace vm
