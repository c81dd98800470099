/*
 * Writes a novel as an EPUB zip in one pass over its reading order. ExportEpub writes the fixed
 * entries first. Then, for each navigation node, it takes the page text (straight from the novel
 * or cut through the page store), lets DocumentGrouping decide where a new document starts, and
 * hands finished Documents to a DocumentPipeline whose workers build and compress them; they come
 * back and are written in order. Meanwhile two ListMaker threads build the navigation document and
 * the NCX from the grouping and are written as soon as they are done. The package document is
 * deflated straight into the zip last, once every document is known.
 */
#include "export/epub_export.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>
#include <thread>

#include "core/file_system.h"
#include "core/text.h"
#include "export/epub_documents.h"
#include "export/epub_grouping.h"
#include "export/epub_lists.h"
#include "export/epub_zip.h"
#include "view/chinese_conversion.h"
#include "view/junk_filter.h"
#include "view/page_navigation.h"

namespace vm {
namespace {

// Progress is reported, and cancellation checked, on every 16th node.
constexpr int kProgressStep = 16;
// The worker count is hardware_concurrency clamped to 1..4, so a reported 0 still gives one
// worker.
constexpr unsigned kMostWorkers = 4;

std::string CurrentTime() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r gives UTC, matching the trailing Z in the format.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A list made on a thread of its own while the documents are made, and written into the zip
// between them once it is complete: after "mimetype", entries may come in any order.
class ListMaker {
 public:
  template <class Make>
  ListMaker(const char* name, DocumentGrouping& grouping, Make make)
      : name_(name), grouping_(grouping), thread_([this, make] {
          make(list_);
          done_ = true;
        }) {}
  // A list still waiting for the grouping is let go first.
  ~ListMaker() {
    grouping_.Release();
    Join();
  }
  ListMaker(const ListMaker&) = delete;
  ListMaker& operator=(const ListMaker&) = delete;

  // Writes the list if it is complete (`wait`: once it is) and was not yet written. Returns 0,
  // or the error: ENOMEM when the list could not be compressed, the package's when writing
  // failed.
  int WriteInto(ZipPackage& package, bool wait) {
    // Once written, later calls do nothing; without `wait`, an unfinished list is skipped and
    // tried again on a later call.
    if (written_ || (!wait && !done_)) return 0;
    Join();
    written_ = true;
    if (!list_.ok()) return ENOMEM;
    // The list was deflated on its own thread, so it is written raw with its plain size and CRC.
    const bool ok = package.RawEntry(name_, list_.packed(), false, list_.plainSize(), list_.crc());
    list_.Release();
    return ok ? 0 : package.Error();
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  const char* name_;
  DocumentGrouping& grouping_;
  DeflatedText list_;
  std::atomic<bool> done_{false};
  bool written_ = false;
  std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace

std::string EpubTargetFor(std::string_view novelPath) {
  std::string path(novelPath);
  // The extension goes only when the last dot is in the file name rather than a folder:
  // "a.b/novel" gives "a.b/novel.epub", and "x/书.TXT" gives "x/书.epub".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      TextToLower(path.substr(dot)) == ".txt")
    path.resize(dot);
  return path + ".epub";
}

std::string WithEpubExtension(std::string_view target) {
  const std::string name = FileNameOf(target);
  // An empty name, or one already containing a dot, is kept as given; "书" becomes "书.epub".
  if (name.empty() || name.find('.') != std::string::npos) return std::string(target);
  return std::string(target) + ".epub";
}

EpubResult ExportEpub(std::string_view targetPath, const ChapterTree& tree, std::string_view novelText,
                      std::string_view method, PageStore& store, const EpubMetadata& metadata,
                      const EpubOptions& options, EpubProgress* progress) {
  EpubResult result;
  // itemZeroOpens is true only when item 1's page comes straight from the text and
  // FirstPageOpensWithItemZero holds for the tree.
  const bool itemZeroOpens = PageSourceOf(tree, 1, novelText.size(), method).kind == PageSource::Kind::Text &&
                             FirstPageOpensWithItemZero(tree);
  const std::vector<NavNode> order = ReadingOrder(tree, itemZeroOpens);
  // With no node that has a target item there is nothing to write, and ZipPackage is never
  // constructed.
  if (std::none_of(order.begin(), order.end(), [](const NavNode& n) { return n.targetItem >= 0; })) {
    result.status = EpubResult::Status::EmptyTree;
    return result;
  }

  ZipPackage package(targetPath);
  // failed keeps a given non-zero error and otherwise takes the package's own.
  auto failed = [&](int error = 0) {
    result.status = EpubResult::Status::WriteFailed;
    result.error = error != 0 ? error : package.Error();
    return result;
  };
  DocumentGrouping grouping(tree.Count());
  std::string scratch;
  // As the window shows it: no conversion toward the script the novel is written in.
  const TextScript script = JudgeScript(novelText);
  const ConversionMode conversion = ConversionFor(options.conversion, script);
  ListContext lists{tree,
                    order,
                    grouping,
                    conversion,
                    metadata.identifier.empty() ? BookIdentifier(novelText, conversion) : metadata.identifier,
                    {},
                    {},
                    metadata.modified.empty() ? CurrentTime() : metadata.modified,
                    LanguageTagFor(conversion, script)};
  // The title defaults to "未命名"; characters XML cannot carry, here and in the author, count toward
  // result.replaced.
  result.replaced += static_cast<int64_t>(AppendXml(
      lists.titleXml, ConvertForDisplay(metadata.title.empty() ? std::string("未命名") : metadata.title, conversion),
      scratch));
  result.replaced +=
      static_cast<int64_t>(AppendXml(lists.authorXml, ConvertForDisplay(metadata.author, conversion), scratch));

  // mimetype is written first and is the only entry given the extra `true` argument.
  if (!package.Entry("mimetype", "application/epub+zip", true) ||
      !package.Entry("META-INF/container.xml", kContainerXml) ||
      !package.Entry("OEBPS/style.css", EpubStylesheet(options.lineSpacing)) ||
      !package.Entry("OEBPS/title.xhtml", TitlePage(lists.titleXml, lists.authorXml, lists.language)))
    return failed();

  const std::vector<std::string> junk =
      options.junkFilterOn ? LoadJunkPhrases(options.junkPhraseFile) : std::vector<std::string>{};
  // The navigation document and the NCX follow the grouping as the pages are cut, and are
  // written as soon as they are complete.
  int navigationEntries = 0;
  // Declared after lists, grouping and package, the ListMakers are destroyed, and their threads
  // joined, before the objects they use.
  ListMaker navigation("OEBPS/nav.xhtml", grouping,
                       [&](DeflatedText& list) { navigationEntries = MakeNavigation(list, lists); });
  ListMaker ncx("OEBPS/toc.ncx", grouping, [&](DeflatedText& list) { MakeNcx(list, lists); });
  // The first list that fails stops the loop, and its error is returned.
  auto writeLists = [&](bool wait) {
    for (ListMaker* maker : {&navigation, &ncx})
      if (const int error = maker->WriteInto(package, wait)) return error;
    return 0;
  };

  const DocumentContext context{tree, junk, conversion, lists.language};
  DocumentPipeline pipeline(context, std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers));
  std::string name;
  // A null document counts as success; after a document is written, its buffers go back to the
  // pipeline for reuse.
  auto write = [&](std::unique_ptr<Document> document) {
    if (!document) return true;
    name = "OEBPS/";
    name += DocumentPath(document->number);
    if (!package.RawEntry(name.c_str(), std::array{std::string_view(document->bytes)}, document->stored,
                          document->plainSize, document->crc))
      return false;
    result.replaced += static_cast<int64_t>(document->replaced);
    ++result.documents;
    pipeline.GiveBack(std::move(document));
    return true;
  };
  std::unique_ptr<Document> document;
  int error = 0;  // of writing a list
  // While the pipeline is full, the oldest document is written and finished lists are flushed
  // before adding; a list failure is kept in `error` for failed().
  auto hand = [&]() {
    while (pipeline.Full())
      if (!write(pipeline.TakeOldest()) || (error = writeLists(false)) != 0) return false;
    pipeline.Add(std::move(document));
    return true;
  };
  int done = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const NavNode& n = order[k];
    // done counts every node, with or without a page; a cancel returns before anything more is
    // written.
    if (progress && ++done % kProgressStep == 0 && !progress->Advance(done, tree.Count())) {
      result.status = EpubResult::Status::Cancelled;
      return result;
    }
    if (!HasPage(n.item)) continue;
    // A page of the text is copied from it straight into its document.
    const PageSource source = PageSourceOf(tree, n.item, novelText.size(), method);
    // source.first is 1-based, hence the -1, and a zero first starts at byte 0.
    std::string_view text = novelText.substr(static_cast<size_t>(source.first > 0 ? source.first - 1 : 0),
                                             static_cast<size_t>(source.end - source.first));
    PageCut cut;
    // Pages not backed by the text are cut through the store, and a closed store ends the export.
    if (source.kind != PageSource::Kind::Text) {
      cut = CutPage(tree, n.item, novelText, method, store);
      if (cut.status == PageCut::Status::StoreClosed) {
        result.status = EpubResult::Status::StoreClosed;
        return result;
      }
      text = cut.text;
    }
    // Depth 0 or less gives an <h1>; deeper nodes give an <h2>.
    Document::Chapter chapter{n.item, n.depth <= 0 ? 1 : 2, 0, text.size()};
    // Only item 1, read straight from the text, can have a lead: the bytes between its page start
    // and item 1's position, capped at the page length. A page starting at 1 with item 1 at 501
    // has a 500-byte lead.
    if (n.item == 1 && source.kind == PageSource::Kind::Text && tree.Position(1) > source.first) {
      chapter.lead = std::min(text.size(), static_cast<size_t>(tree.Position(1) - source.first));
      chapter.leadItem = itemZeroOpens ? 0 : -1;
    }
    // When Place reports a new document, the current one is handed to the pipeline first; on the
    // first page there is none yet.
    if (grouping.Place(n.item, text.size(), chapter.leadItem) && document && !hand()) return failed(error);
    // Reports how many nodes have been placed so far.
    grouping.Placed(k + 1);
    // A new document takes its number from the grouping's document count.
    if (!document) {
      document = pipeline.NewDocument();
      document->number = grouping.Documents();
    }
    chapter.begin = document->texts.size();
    document->chapters.push_back(chapter);
    document->texts += text;
  }
  // Marking all nodes placed and releasing the grouping lets the list threads finish.
  grouping.Placed(order.size());
  grouping.Release();
  // The last document is handed in, then every queued document is written in order.
  if (document && !hand()) return failed(error);
  while (!pipeline.Empty())
    if (!write(pipeline.TakeOldest())) return failed();

  // The package document lists every document: it is made last, straight into the zip.
  if (!package.BeginRaw("OEBPS/content.opf")) return failed();
  // DeflatedText passes its output to package.Write as it goes.
  DeflatedText opf([&](std::string_view bytes) { return package.Write(bytes); });
  MakePackageDocument(opf, lists);
  // When the opf failed but the package is still fine, compression failed, and that is reported as
  // ENOMEM.
  if (!opf.ok()) return failed(package.ok() ? ENOMEM : 0);
  if (!package.EndRaw(opf.plainSize(), opf.crc())) return failed();
  // Lists not yet written are waited for here.
  if ((error = writeLists(true)) != 0) return failed(error);
  result.entries = navigationEntries;
  if (!package.Finish()) return failed();
  // A final progress call reports the export as complete.
  if (progress) progress->Advance(tree.Count(), tree.Count());
  return result;
}

std::string EpubReplacedNote(const EpubResult& result) {
  if (result.replaced == 0) return {};
  return std::to_string(result.replaced) + "个XML不能容纳的控制字符已写作U+FFFD（�）。";
}

std::string EpubFailureMessage(const EpubResult& result, std::string_view targetPath) {
  switch (result.status) {
    case EpubResult::Status::Written:
      return {};
    case EpubResult::Status::Cancelled:
      return "导出已取消，没有写入文件。";
    case EpubResult::Status::StoreClosed:
      return "无法打开分页数据库，导出失败。";
    case EpubResult::Status::EmptyTree:
      return "没有可导出的章节。";
    case EpubResult::Status::WriteFailed:
      break;
  }
  const std::string why = FileErrorReason(result.error);
  return "无法写入 " + std::string(targetPath) + "：" + why + "。";
}

}  // namespace vm
