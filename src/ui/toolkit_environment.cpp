#include "ui/toolkit_environment.h"

#include <locale.h>
#include <stdlib.h>
#include <wx/intl.h>
#include <wx/translation.h>

namespace vm::ui {

void PrepareToolkitEnvironment() {
  // The hot key and the single-instance guard speak X11; under Wayland GTK then runs on
  // XWayland.
  setenv("GDK_BACKEND", "x11", 1);
}

std::string UseMessageLocaleFromEnvironment() {
  const char* messages = setlocale(LC_MESSAGES, "");
  setlocale(LC_NUMERIC, "C");
  if (!messages) messages = setlocale(LC_MESSAGES, nullptr);
  const std::string inForce = messages ? messages : "C";
  if (!wxTranslations::Get()) {
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // owned by wx from here on
    translations->AddStdCatalog();
  }
  return inForce;
}

}  // namespace vm::ui
