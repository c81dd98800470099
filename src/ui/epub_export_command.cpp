/*
 * Exports the open novel as EPUB. It checks that a novel is open, asks for a target with a save
 * dialog when none is given, and collects the novel's settings, title, author and render options.
 * It then runs ExportEpub under a busy cursor and reports Written or any failure in a message box.
 * DialogProgress is the EpubProgress that ExportEpub reports to. It throttles the reports and
 * opens a modal, cancellable progress dialog only for long exports. Its return value carries the
 * Cancel button back to the export.
 */
#include "ui/epub_export_command.h"

#include <wx/filedlg.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "session/novel_opening.h"
#include "ui/wx_text.h"
#include "view/display_settings.h"

namespace vm::ui {
namespace {

constexpr const char* kExportTitle = "导出为EPUB";
// The bar's scale. Progress is mapped onto 0..1000 whatever the item count.
constexpr int kProgressRange = 1000;
// Small books are written before a dialog could be read; the bar only shows for long ones.
constexpr auto kDelayBeforeDialog = std::chrono::milliseconds(400);
constexpr auto kUpdateInterval = std::chrono::milliseconds(50);

class DialogProgress final : public EpubProgress {
 public:
  explicit DialogProgress(wxWindow* parent) : parent_(parent) {}
  bool Advance(int itemsDone, int itemCount) override {
    const auto now = std::chrono::steady_clock::now();
    // Reports closer than 50 ms apart are dropped and count as "go on".
    if (now - lastUpdate_ < kUpdateInterval) return true;
    lastUpdate_ = now;
    if (!dialog_) {
      // No dialog is opened before 400 ms have passed, nor once all items are done.
      if (now - start_ < kDelayBeforeDialog || itemsDone >= itemCount) return true;
      dialog_ = std::make_unique<wxProgressDialog>(
          Wx(kExportTitle), Wx("正在导出，请稍候……"), kProgressRange, parent_,
          wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    }
    // For example, 3 of 7 items gives 3*1000/7 = 428. The 64-bit product keeps itemsDone*1000 from
    // overflowing for large counts.
    const int value =
        itemCount > 0 ? static_cast<int>(static_cast<int64_t>(itemsDone) * kProgressRange / itemCount) : kProgressRange;
    // Clamped to 999 so the bar never reaches the maximum at which wxPD_AUTO_HIDE hides it. Update
    // returns false once Cancel was pressed, and that false is passed on to stop the export.
    return dialog_->Update(std::min(value, kProgressRange - 1));
  }

 private:
  wxWindow* parent_;
  std::unique_ptr<wxProgressDialog> dialog_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Starting at start_ makes the first 50 ms of reports return true without doing anything.
  std::chrono::steady_clock::time_point lastUpdate_ = start_;
};

}  // namespace

EpubResult ExportNovelAsEpub(wxWindow* parent, const EpubExportSource& source, UserPrompt& prompt, std::string target) {
  EpubResult cancelled;
  cancelled.status = EpubResult::Status::Cancelled;
  // Without text, a chapter tree or a source path there is nothing to export, so this returns
  // Cancelled after the message.
  if (source.state.novelText.empty() || source.tree.Count() == 0 || source.novelPath.empty()) {
    prompt.Ask("请先打开一本小说，再导出为EPUB。", kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    return cancelled;
  }
  if (target.empty()) {
    const std::string suggested = EpubTargetFor(source.novelPath);
    wxFileDialog dialog(parent, Wx(kExportTitle), Wx(DirectoryOf(suggested)), Wx(FileNameOf(suggested)),
                        Wx("EPUB 电子书 (*.epub)|*.epub|所有文件 (*)|*"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return cancelled;
    target = WithEpubExtension(Gb(dialog.GetPath()));
  }

  const NovelSettings settings = ReadNovelSettings(source.state.paths.configFile, source.state.novelSettingsPath);
  const BookNames names =
      BookNamesFor(FileNameOf(source.novelPath), ReadKey(source.state.novelSettingsPath, keys::kNovelName));
  EpubMetadata metadata;
  metadata.title = names.title;
  metadata.author = names.author;
  EpubOptions options;
  options.junkFilterOn = source.render.junkFilterOn;
  options.junkPhraseFile = source.render.junkPhraseFile;
  options.conversion = source.render.conversion;
  options.lineSpacing = LoadDisplaySettings(source.state.paths.configFile).lineSpacing;

  EpubResult result;
  {
    wxBusyCursor busy;
    DialogProgress progress(parent);
    result = ExportEpub(target, source.tree, source.state.novelText, settings.method, source.store, metadata, options,
                        &progress);
  }
  switch (result.status) {
    case EpubResult::Status::Written:
      // The note on replaced items is added only when result.replaced is positive.
      prompt.Ask("已导出为EPUB：" + target + (result.replaced > 0 ? "\n" + EpubReplacedNote(result) : std::string()),
                 kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
      break;
    case EpubResult::Status::Cancelled:
      break;
    // Every status other than Written and Cancelled is reported as a failure.
    default:
      prompt.Ask(EpubFailureMessage(result, target), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  }
  return result;
}

}  // namespace vm::ui
