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
  settings_.fontColor = dialogs_.PickColor(settings_.fontColor);
  Apply();
}

void DisplayController::ChooseBackgroundColor() {
  settings_.backgroundColor = dialogs_.PickColor(settings_.backgroundColor);
  Apply();
}

}  // namespace vm
