// velmoratxt-cli epub: writes the novel as the reader shows it into an EPUB book, the items of
// the tree `toc` prints as its chapters and navigation. On success nothing is printed but a
// note on stderr when characters XML cannot carry were replaced; a failure says why on stderr
// and leaves no file under OUT's name.
#include <malloc.h>

#include <cstdio>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/file_system.h"
#include "export/epub_export.h"
#include "session/novel_opening.h"
#include "view/chinese_conversion.h"

namespace vm::cli {
namespace {

// The usage is printed to the terminal, so it stays UTF-8.
const char* const kUsage = reinterpret_cast<const char*>(
    u8"epub FILE OUT.epub [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] "
    u8"[--page-size N] [--skip-contents] [--suggested] [--convert 不变化|始终简体|始终繁体] [--junk JUNKFILE] "
    u8"[--encoding auto|gbk|utf-8|utf-16|big5]");

int EpubUsage(const std::string& why) { return BadUsage("epub", kUsage, why); }

int RunEpub(const std::vector<std::string>& args) {
  PaginationChoice pagination;
  EncodingChoice encoding = EncodingChoice::Auto;
  EpubOptions options;
  std::string junkArgument;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded) {
      positional.push_back(a);
      continue;
    }
    std::string error;
    OptionResult taken = TakePaginationOption(args, i, pagination, error);
    if (taken == OptionResult::NotMine) taken = TakeEncodingOption(args, i, encoding, error);
    if (taken == OptionResult::Error) return EpubUsage(error);
    if (taken == OptionResult::Taken) continue;
    if (a == "--convert" || a == "--junk") {
      if (i + 1 >= args.size()) return EpubUsage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--convert") {
        const std::string word = Utf8ToGb(value);
        options.conversion = ConversionModeFromStored(word);
        if (ConversionStoredWord(options.conversion) != word) return EpubUsage("unknown conversion '" + value + "'");
      } else {
        junkArgument = value;
        options.junkFilterOn = true;
        options.junkPhraseFile = Utf8ToGb(value);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return EpubUsage("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return EpubUsage("FILE and OUT.epub are needed");
  const std::string& file = positional[0];
  const std::string target = Utf8ToGb(positional[1]);

  if (options.conversion != ConversionMode::Unchanged) {
    if (const std::string why = ConversionLibraryError(); !why.empty()) {
      std::fprintf(stderr, "velmoratxt-cli epub: conversion is not available: %s\n", GbToUtf8(why).c_str());
      return 1;
    }
  }
  if (options.junkFilterOn && !FileExists(options.junkPhraseFile)) {
    std::fprintf(stderr, "velmoratxt-cli epub: cannot read '%s'\n", junkArgument.c_str());
    return 1;
  }

  // Buffers of 128 KB and more are mapped and given back when freed. By default the threshold
  // rises with the first such buffer freed, and the export's threads then leave the buffers
  // they used in their own arenas (about 6 MB on a novel of 300 000 chapters).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  CliNovelText novel;
  if (!novel.Load("epub", file, encoding)) return 1;
  ScratchTree built("velmoratxt-epub");
  if (!built.Usable("epub")) return 1;
  const NovelSettings settings = pagination.For(novel.Text());
  built.Build(novel.Text(), settings);

  const BookNames names = BookNamesFor(FileNameOf(Utf8ToGb(file)));
  EpubMetadata metadata;
  metadata.title = names.title;
  metadata.author = names.author;
  const EpubResult result =
      ExportEpub(target, built.tree, novel.Text(), settings.method, built.store, metadata, options);
  if (result.status != EpubResult::Status::Written) {
    std::fprintf(stderr, "velmoratxt-cli epub: %s\n", GbToUtf8(EpubFailureMessage(result, target)).c_str());
    return 1;
  }
  if (const std::string note = EpubReplacedNote(result); !note.empty())
    std::fprintf(stderr, "velmoratxt-cli epub: %s\n", GbToUtf8(note).c_str());
  return 0;
}

}  // namespace

VELMORA_CLI_COMMAND(epub, "epub", kUsage, RunEpub);

}  // namespace vm::cli
