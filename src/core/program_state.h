// Values of the running program that several parts share. One instance lives from start-up
// to exit, owned by the application; nothing here is a process-wide global.
#pragma once

#include <string>

#include "core/novel_prefetch.h"
#include "core/program_paths.h"
#include "core/speech_voice.h"

namespace vm {

struct ProgramState {
  std::string templateFile;     // full path of the display template's main file
  std::string templateDir;      // its directory, without the trailing "/"
  int firstOpenConfirmed = 0;   // 1 when the first-open dialog was confirmed
  int settingsStartPage = 0;    // page the settings dialog shows first
  std::string novelName;        // display name of the open novel
  std::string digitDefinition;  // X definition handed to and returned by the X dialog
  std::string pinyinText;       // characters handed to the pinyin window
  int subPage = 0;              // sub-page shown of a chapter cut into sub-pages
  int subPageCount = 0;         // number of sub-pages of that chapter
};

// The shared state of the reading session: paths, the open novel and the program state.
struct ReaderState {
  ProgramPaths paths;
  ProgramState program;
  std::string novelText;          // the whole text of the open novel (GB18030 bytes)
  std::string novelSettingsPath;  // its NovelSettingsFile, empty while no novel is open
  std::string encodingStatus;     // shown after the character count: the encoding in use
  SpeechVoices speech;            // SettingsVoice and PinyinVoice; unavailable until start-up sets them
  NovelPrefetch prefetch;         // the novel named at start-up, read while the window starts
};

}  // namespace vm
