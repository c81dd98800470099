/*
 * Keeps the display settings in memory and pushes them to the target after each change. Every
 * chooser edits settings_ and then calls Apply. Apply keeps the bold button in step with the
 * weight and ends a zoom when the base font size changed since the last apply. It then passes
 * everything to ApplyDisplaySettings. A zoomedFontSize of 0 means no zoom. LoadAndApply must run
 * first so settings_ holds the stored values.
 */
#include "view/display_controller.h"

#include <utility>

namespace vm {

DisplayController::DisplayController(std::string configFile, std::string templateDirectory, DisplayTarget& target,
                                     DisplayDialogs& dialogs)
    : configFile_(std::move(configFile)),
      templateDirectory_(std::move(templateDirectory)),
      target_(target),
      dialogs_(dialogs) {}

void DisplayController::LoadAndApply() {
  settings_ = LoadDisplaySettings(configFile_);
  // Matching the loaded size keeps a stored zoom from being cleared by the first Apply.
  appliedFontSize_ = settings_.fontSize;
  // The button is first set unpressed and then pressed only for a bold weight, so its state does
  // not depend on what it showed before.
  target_.SetBoldButtonPressed(false);
  boldShown_ = IsBoldWeight(settings_.fontWeight);
  if (boldShown_) target_.SetBoldButtonPressed(true);
  Apply();
}

void DisplayController::Apply() {
  // The weight may have changed anywhere (font dialog, settings dialog): "加粗" follows it.
  if (bool bold = IsBoldWeight(settings_.fontWeight); bold != boldShown_) {
    boldShown_ = bold;
    target_.SetBoldButtonPressed(bold);
  }
  // A size chosen anywhere (font dialog, settings dialog, toolbar) is the size the reader
  // wants to see: the zoom over the old one ends.
  if (settings_.fontSize != appliedFontSize_) settings_.zoomedFontSize = 0;
  appliedFontSize_ = settings_.fontSize;
  ApplyDisplaySettings(settings_, configFile_, templateDirectory_, target_);
}

void DisplayController::ChooseFont() {
  FontChoice preset{settings_.fontName, settings_.fontSize, IsBoldWeight(settings_.fontWeight), settings_.fontColor};
  FontChoice chosen = dialogs_.ChooseFont(preset);
  settings_.fontName = chosen.name;
  settings_.fontSize = chosen.size;
  settings_.fontWeight = chosen.bold ? 1 : 0;
  Apply();
}

void DisplayController::ChooseFontColor() {
  // In night mode the night colour is the one edited.
  int32_t& color = settings_.nightMode ? settings_.nightFontColor : settings_.fontColor;
  color = dialogs_.PickColor(color);
  Apply();
}

void DisplayController::ChooseBackgroundColor() {
  int32_t& color = settings_.nightMode ? settings_.nightBackgroundColor : settings_.backgroundColor;
  color = dialogs_.PickColor(color);
  Apply();
}

bool DisplayController::ToggleNightMode() {
  settings_.nightMode = !settings_.nightMode;
  Apply();
  return settings_.nightMode;
}

// Returns false when ZoomedSize gives no new size, with nothing applied.
bool DisplayController::Zoom(bool up) {
  const int32_t size = ZoomedSize(ShownFontSize(), up);
  if (size == ShownFontSize()) return false;
  // Zooming back to the base size stores 0: base 16 zoomed to 16 leaves no zoom for ResetZoom.
  settings_.zoomedFontSize = size == settings_.fontSize ? 0 : size;
  Apply();
  return true;
}

// Returns whether a zoom was undone; no zoom means nothing is applied.
bool DisplayController::ResetZoom() {
  if (settings_.zoomedFontSize == 0) return false;
  settings_.zoomedFontSize = 0;
  Apply();
  return true;
}

}  // namespace vm
