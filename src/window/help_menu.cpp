/*
 * Carries out the help-menu actions through injected ports: message boxes, the page view, the
 * browser and a command runner. The file-writing actions take their folders from Places(), which
 * asks FindDesktopPlaces on every call. They convert the GB18030 entry text to UTF-8 and write it
 * with WriteFileAtomically, then report the outcome through Inform or Fail. SetContextMenuEntry
 * reports the check state by testing the file system again rather than trusting its own write.
 */
#include "window/help_menu.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/product.h"
#include "core/program_paths.h"

namespace vm {

namespace {

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  // The error code is ignored and success is judged by whether the directory exists afterwards, so
  // an existing directory also counts.
  std::filesystem::create_directories(std::filesystem::path(GbToUtf8(dir)), ec);
  return DirectoryExists(dir);
}

}  // namespace

std::string HelpTopicsAddress() { return std::string(kProductSite) + "/"; }
std::string FeedbackAddress() { return std::string(kProductSite) + "/gbook.asp"; }

void HelpMenu::Inform(const std::string& text) {
  ports_.prompt.Ask(text, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
}

void HelpMenu::Fail(const std::string& text) {
  ports_.prompt.Ask(text, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
}

void HelpMenu::OpenHelpTopics() {
  std::string address = HelpTopicsAddress();
  // Only a false return is caught here; it goes through the same BrowserFailed used for failures
  // reported later.
  if (!ports_.browser.OpenInBrowser(address)) BrowserFailed(address);
}

void HelpMenu::BrowserFailed(const std::string& address) { Fail("无法启动网页浏览器打开“" + address + "”。"); }

void HelpMenu::OpenFeedback() { ports_.page.Navigate(FeedbackAddress()); }

void HelpMenu::CreateDesktopShortcut() {
  DesktopPlaces places = Places();
  std::string path = places.desktopDir + "/" + kShortcutFileName;
  if (!MakeDirectories(places.desktopDir) || !WriteFileAtomically(path, GbToUtf8(ShortcutEntryText(program_)))) {
    Fail("无法在桌面创建快捷方式：“" + path + "”不能写入。");
    return;
  }
  // Desktops start only entries that are executable; some also want them marked trusted.
  ::chmod(GbToUtf8(path).c_str(), 0755);
  ports_.runner.Run({"gio", "set", path, "metadata::trusted", "true"});
  Inform(kShortcutCreated);
}

bool HelpMenu::SetContextMenuEntry(bool on) {
  DesktopPlaces places = Places();
  std::string path = places.applicationsDir + "/" + kOpenWithFileName;
  if (on) {
    // Only the entry itself is written: which application opens text files by default is the
    // user's choice, kept in their mimeapps.list, which the reader never writes.
    if (!MakeDirectories(places.applicationsDir) || !WriteFileAtomically(path, GbToUtf8(OpenWithEntryText(program_)))) {
      Fail("无法添加右键菜单项：“" + path + "”不能写入。");
      // Even after a failure the state is read again from disk, so the check mark shows what is
      // really installed.
      return ContextMenuEntryInstalled();
    }
    RefreshDesktopDatabase(places.applicationsDir);
    Inform(kContextMenuEntryAdded);
    return ContextMenuEntryInstalled();
  }
  if (!RemoveFile(path)) {
    Fail("无法取消右键菜单项目：“" + path + "”不能删除。");
    return ContextMenuEntryInstalled();
  }
  RefreshDesktopDatabase(places.applicationsDir);
  Inform(kContextMenuEntryRemoved);
  return ContextMenuEntryInstalled();
}

bool HelpMenu::ContextMenuEntryInstalled() {
  return vm::ContextMenuEntryInstalled(Places().applicationsDir, program_.program);
}

void HelpMenu::RefreshDesktopDatabase(const std::string& applicationsDir) {
  // Optional: without it the desktop finds the entry on its next scan.
  ports_.runner.Run({"update-desktop-database", "-q", applicationsDir});
}

// The icon stays empty unless the resource directory is known and holds the icon file.
ProgramIdentity RunningProgram() {
  ProgramIdentity id;
  id.program = ExecutablePath();
  id.programDir = DirectoryOf(id.program);
  std::string resources = ResourceDirectory();
  if (!resources.empty() && FileExists(resources + "/icons/velmoratxt.svg"))
    id.icon = resources + "/icons/velmoratxt.svg";
  return id;
}

}  // namespace vm
