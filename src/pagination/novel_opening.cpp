/*
 * Derives what the window shows for an opened novel: the novel's name from its file name, the
 * caption and status pane texts, and the pagination settings. For each of those settings, the
 * novel's own settings file overrides the program's config file.
 */
#include "pagination/novel_opening.h"

#include "core/main_window_model.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

std::string NovelNameFromFile(std::string_view fileName) {
  std::string name(fileName);
  // Every occurrence of each mark and of ".txt" is removed before the dash is looked for, so
  // "《abc》-def.txt" first becomes "abc-def".
  for (const char* junk : {"《", "》", ".txt", "<", ">"}) name = TextReplace(name, junk, "", 1, -1, false);
  int dash = TextFind(name, "-");
  // TextFind gives a 1-based position, so keeping dash - 1 bytes keeps what precedes the first
  // dash: "abc-def" has its dash at 4 and gives "abc".
  if (dash >= 1) name = TextLeft(name, dash - 1);
  return TextTrim(name);
}

NovelSettings ReadNovelSettings(std::string_view configFile, std::string_view novelSettingsFile) {
  auto read = [&](const SettingKey& programKey, const SettingKey& novelKey) {
    // The program-wide value is passed as the default, so a key missing from the novel's file
    // falls back to the config file.
    return ReadKey(novelSettingsFile, novelKey, ReadKey(configFile, programKey));
  };
  NovelSettings s;
  s.method = read(keys::kMethod, keys::kNovelMethod);
  s.volumeExpression = read(keys::kVolumeExpression, keys::kNovelVolumeExpression);
  s.pageExpression = read(keys::kPageExpression, keys::kNovelPageExpression);
  s.pageSize = TextToInteger(read(keys::kPageSize, keys::kNovelPageSize));
  return s;
}

std::string NovelCaption(std::string_view novelName) {
  return std::string(novelName) + " - " + kProductCaption + " v" + kProductVersionText;
}

std::string NovelNamePaneText(std::string_view novelName) { return "小说名:" + std::string(novelName); }

std::string CharCountPaneText(size_t novelBytes) {
  // Halves the byte count, counting two bytes per character: a 10001-byte novel shows 5000.
  return "字数:" + NumberToText(static_cast<int64_t>(novelBytes / 2));
}

bool HasNovelExtension(std::string_view path) {
  // The size test comes before substr, so paths shorter than four bytes are rejected; the
  // comparison ignores case.
  return path.size() >= 4 && TextToLower(path.substr(path.size() - 4)) == ".txt";
}

}  // namespace vm
