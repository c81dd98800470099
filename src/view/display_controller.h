// The display settings of the running program and the commands that change them (menu
// "字体", "字体颜色", "背景颜色"; the toolbar and the settings dialog change fields through
// settings() and then call Apply). Dialogs are reached through DisplayDialogs, which the wx
// layer implements. All texts are GB18030.
#pragma once

#include <cstdint>
#include <string>

#include "view/display_settings.h"

namespace vm {

// The values of the font dialog.
struct FontChoice {
  std::string name;
  int32_t size = 0;
  bool bold = false;
  int32_t color = 0;  // the font colour the dialog shows (Windows colour value)
};

class DisplayDialogs {
 public:
  virtual ~DisplayDialogs() = default;
  // Shows the font dialog preset with `preset`; returns the dialog's values when it closes,
  // whether the user confirmed or cancelled.
  virtual FontChoice ChooseFont(const FontChoice& preset) = 0;
  // Shows the colour dialog; returns the chosen colour, or `color` when cancelled.
  virtual int32_t PickColor(int32_t color) = 0;
};

class DisplayController {
 public:
  // The references must outlive the controller.
  DisplayController(std::string configFile, std::string templateDirectory, DisplayTarget& target,
                    DisplayDialogs& dialogs);

  // Start-up: reads the ConfigFile, sets the "加粗" button, then applies, so the generated
  // files are rebuilt and the stored values rewritten in their normal form.
  void LoadAndApply();
  void Apply();

  // The menu commands. Each ends in Apply, also after a cancelled dialog; the font dialog's
  // bold flag turns weight 2 into 1 and 3 into 0 even when cancelled. In night mode the two
  // colour commands change the night pair, the colours on display.
  void ChooseFont();
  void ChooseFontColor();
  void ChooseBackgroundColor();

  // "夜间模式": the night pair on or off; returns the new state.
  bool ToggleNightMode();
  // Ctrl+= / Ctrl+-: the page's font size a step up or down (see ZoomedSize), the stored
  // size untouched; Ctrl+0: back to the stored size. Each applies only when the size shown
  // changes and returns whether it did.
  bool ZoomIn() { return Zoom(true); }
  bool ZoomOut() { return Zoom(false); }
  bool ResetZoom();
  // The size the page shows.
  int32_t ShownFontSize() const { return settings_.zoomedFontSize > 0 ? settings_.zoomedFontSize : settings_.fontSize; }

  DisplaySettings& settings() { return settings_; }
  const DisplaySettings& settings() const { return settings_; }

 private:
  std::string configFile_;
  std::string templateDirectory_;
  DisplayTarget& target_;
  bool Zoom(bool up);

  DisplayDialogs& dialogs_;
  bool boldShown_ = false;       // what "加粗" shows
  int32_t appliedFontSize_ = 0;  // the stored size last applied; a new one ends the zoom
  DisplaySettings settings_;
};

}  // namespace vm
