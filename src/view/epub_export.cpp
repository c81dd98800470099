#include "view/epub_export.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"
#include "pagination/chapter_splitting.h"
#include "view/display_settings.h"
#include "view/junk_filter.h"
#include "view/page_navigation.h"
#include "view/page_renderer.h"

namespace vm {
namespace {

constexpr const char* kTextFolder = "OEBPS/text/";
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kEntryChunk = 256 * 1024;  // generated lists are handed to the zip in pieces
constexpr int kProgressStep = 16;
// Chapters are small, so a 4 KB window and a small hash lose little; any inflater reads a
// stream made with a smaller window. Whole entries are compressed by one deflate state that
// is only reset between them: setting one up per entry cost more than compressing it.
constexpr int kDeflateWindowBits = 12;
constexpr int kDeflateMemLevel = 5;

// minizip writes through these functions into the temporary of an AtomicFileWriter. Writes
// are gathered in a buffer and written by position, so going back to fill in an entry's
// sizes costs no system call while the entry is still in the buffer.
struct BufferedZipFile {
  AtomicFileWriter* file = nullptr;
  std::string buffer;
  int64_t bufferStart = 0;
  int64_t position = 0;
  int64_t end = 0;
  bool failed = false;

  bool Flush() {
    if (!failed && !buffer.empty() && !file->WriteAt(bufferStart, buffer)) failed = true;
    bufferStart += static_cast<int64_t>(buffer.size());
    buffer.clear();
    return !failed;
  }
  void Write(const char* data, size_t size) {
    if (failed) return;
    const int64_t offset = position - bufferStart;
    if (offset >= 0 && offset <= static_cast<int64_t>(buffer.size()) &&
        static_cast<size_t>(offset) + size <= kWriteBuffer) {
      const size_t at = static_cast<size_t>(offset);
      if (at + size > buffer.size()) buffer.resize(at + size);
      std::memcpy(buffer.data() + at, data, size);
    } else {
      Flush();
      bufferStart = position;
      if (size > kWriteBuffer) {
        if (!file->WriteAt(position, std::string_view(data, size))) failed = true;
        bufferStart = position + static_cast<int64_t>(size);
      } else {
        buffer.assign(data, size);
      }
    }
    position += static_cast<int64_t>(size);
    if (position > end) end = position;
  }
};

voidpf ZCALLBACK OpenZip(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK ReadZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK WriteZip(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  f->Write(static_cast<const char*>(buf), size);
  return f->failed ? 0 : size;
}
ZPOS64_T ZCALLBACK TellZip(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(static_cast<BufferedZipFile*>(stream)->position);
}
long ZCALLBACK SeekZip(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  const int64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? f->position : origin == ZLIB_FILEFUNC_SEEK_END ? f->end : 0;
  f->position = base + static_cast<int64_t>(offset);
  return 0;
}
int ZCALLBACK CloseZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->Flush() ? 0 : -1; }
int ZCALLBACK ErrorZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->failed ? 1 : 0; }

// The package being written: one entry open at a time.
class EpubPackage {
 public:
  explicit EpubPackage(std::string_view target) : file_(target) {
    if (!file_.IsOpen()) return;
    io_.file = &file_;
    io_.buffer.reserve(kWriteBuffer);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenZip;
    functions.zread_file = ReadZip;
    functions.zwrite_file = WriteZip;
    functions.ztell64_file = TellZip;
    functions.zseek64_file = SeekZip;
    functions.zclose_file = CloseZip;
    functions.zerror_file = ErrorZip;
    functions.opaque = &io_;
    zip_ = zipOpen2_64("epub", APPEND_STATUS_CREATE, nullptr, &functions);
    deflating_ = deflateInit2(&deflate_, Z_BEST_SPEED, Z_DEFLATED, -kDeflateWindowBits, kDeflateMemLevel,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info_.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info_.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info_.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info_.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info_.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info_.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  ~EpubPackage() {
    if (zip_) zipClose(zip_, nullptr);  // an abandoned package: the temporary is removed anyway
    if (deflating_) deflateEnd(&deflate_);
  }

  bool ok() const { return zip_ != nullptr && !failed_ && file_.IsOpen() && !io_.failed; }
  int Error() const { return file_.Error() != 0 ? file_.Error() : EIO; }

  // `stored`: without compression, as the "mimetype" entry must be.
  bool Begin(const char* name, bool stored) {
    if (!ok()) return false;
    if (zipOpenNewFileInZip3_64(zip_, name, &info_, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                stored ? 0 : Z_BEST_SPEED, 0, -kDeflateWindowBits, kDeflateMemLevel, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0) != ZIP_OK)
      failed_ = true;
    return ok();
  }
  bool Write(std::string_view bytes) {
    while (ok() && !bytes.empty()) {
      const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
      if (zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(n)) != ZIP_OK) failed_ = true;
      bytes.remove_prefix(n);
    }
    return ok();
  }
  bool End() {
    if (ok() && zipCloseFileInZip(zip_) != ZIP_OK) failed_ = true;
    return ok();
  }
  bool Entry(const char* name, std::string_view bytes, bool stored = false) {
    if (stored || !deflating_) return Begin(name, stored) && Write(bytes) && End();
    if (!ok()) return false;
    deflateReset(&deflate_);
    compressed_.resize(deflateBound(&deflate_, static_cast<uLong>(bytes.size())));
    deflate_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    deflate_.avail_in = static_cast<uInt>(bytes.size());
    deflate_.next_out = reinterpret_cast<Bytef*>(compressed_.data());
    deflate_.avail_out = static_cast<uInt>(compressed_.size());
    if (deflate(&deflate_, Z_FINISH) != Z_STREAM_END) {
      failed_ = true;
      return false;
    }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    if (zipOpenNewFileInZip3_64(zip_, name, &info_, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 1,
                                -kDeflateWindowBits, kDeflateMemLevel, Z_DEFAULT_STRATEGY, nullptr, 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip_, compressed_.data(), static_cast<unsigned>(deflate_.total_out)) != ZIP_OK ||
        zipCloseFileInZipRaw64(zip_, bytes.size(), crc) != ZIP_OK)
      failed_ = true;
    return ok();
  }
  // Closes the zip and renames the temporary over the target.
  bool Finish() {
    if (!ok()) return false;
    const int closed = zipClose(zip_, nullptr);
    zip_ = nullptr;
    if (closed != ZIP_OK || io_.failed) {
      failed_ = true;
      return false;
    }
    if (!file_.Commit()) failed_ = true;
    return !failed_;
  }

 private:
  AtomicFileWriter file_;
  BufferedZipFile io_;
  zipFile zip_ = nullptr;
  zip_fileinfo info_{};
  z_stream deflate_{};
  bool deflating_ = false;
  std::string compressed_;
  bool failed_ = false;
};

void AppendUtf8Checked(std::string& out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      default:
        break;
    }
    if (c < 0x20 && c != '\t') continue;
    // U+FFFE and U+FFFF are no XML characters either.
    if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
      i += 2;
      continue;
    }
    out += static_cast<char>(c);
  }
}

void AppendXml(std::string& out, std::string_view gb, std::string& scratch) {
  scratch.clear();
  AppendGbToUtf8(scratch, gb);
  AppendUtf8Checked(out, scratch);
}

std::string NewIdentifier() {
  std::random_device device;
  std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^
                         static_cast<uint64_t>(std::time(nullptr)));
  uint64_t a = random(), b = random();
  a = (a & ~0xF000ull) | 0x4000ull;                         // version 4
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

std::string CurrentTime() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string XhtmlStart(std::string_view titleXml, const char* stylesheet) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
      "xml:lang=\"zh\" lang=\"zh\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>";
  s += titleXml;
  s += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
  s += stylesheet;
  s += "\"/>\n</head>\n<body>\n";
  return s;
}

constexpr const char* kXhtmlEnd = "</body>\n</html>\n";

// One node of the book's navigation: a tree item in reading order, with the file it leads to.
struct NavNode {
  int item;
  int depth;
  int targetItem;  // the item whose first file the entry opens; -1: no entry
};

// The tree in reading order (children after their parent, in the order they were added), with
// the depth each item's entry has: the root "正文" makes no entry of its own and its children
// stand at its level.
std::vector<NavNode> ReadingOrder(const ChapterTree& tree) {
  const int count = tree.Count();
  std::vector<int> firstChild(count, -1), lastChild(count, -1), nextSibling(count, -1);
  std::vector<int> roots;
  for (int i = 0; i < count; ++i) {
    const int parent = tree.Parent(i);
    if (parent < 0 || parent >= count || parent == i) {
      roots.push_back(i);
    } else if (lastChild[parent] < 0) {
      firstChild[parent] = lastChild[parent] = i;
    } else {
      nextSibling[lastChild[parent]] = i;
      lastChild[parent] = i;
    }
  }
  std::vector<NavNode> order;
  order.reserve(static_cast<size_t>(count));
  std::vector<std::pair<int, int>> stack;  // item, depth
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, 0);
  while (!stack.empty()) {
    auto [item, depth] = stack.back();
    stack.pop_back();
    const bool mainText =
        tree.Parent(item) < 0 && tree.Text(item) == kMainTextItem && tree.Position(item) == kNoPosition && item == 0;
    order.push_back(NavNode{item, mainText ? -1 : depth, item});
    const int childDepth = mainText ? depth : depth + 1;
    std::vector<int> children;
    for (int c = firstChild[item]; c >= 0; c = nextSibling[c]) children.push_back(c);
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, childDepth);
  }
  return order;
}

bool HasPage(int item) { return item >= 1; }

// An entry without a page of its own leads to the first page among its descendants, which
// follow it in reading order; without any it makes no entry.
void ResolveTargets(std::vector<NavNode>& order) {
  for (size_t k = 0; k < order.size(); ++k) {
    NavNode& n = order[k];
    if (HasPage(n.item)) continue;
    n.targetItem = -1;
    if (n.depth < 0) continue;
    for (size_t j = k + 1; j < order.size() && order[j].depth > n.depth; ++j) {
      if (HasPage(order[j].item)) {
        n.targetItem = order[j].item;
        break;
      }
    }
  }
}

// Writes a generated document as one entry, handing it to the zip in pieces.
class ChunkedEntry {
 public:
  ChunkedEntry(EpubPackage& package, const char* name) : package_(package) {
    ok_ = package_.Begin(name, false);
    text_.reserve(kEntryChunk + 4096);
  }
  std::string& text() { return text_; }
  void Spill() {
    if (text_.size() >= kEntryChunk) {
      ok_ = ok_ && package_.Write(text_);
      text_.clear();
    }
  }
  bool End() {
    ok_ = ok_ && package_.Write(text_) && package_.End();
    return ok_;
  }

 private:
  EpubPackage& package_;
  std::string text_;
  bool ok_;
};

void AppendNumber(std::string& out, int64_t n) { out += std::to_string(n); }

}  // namespace

std::string EpubTargetFor(std::string_view novelPath) {
  std::string path(novelPath);
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      TextToLower(path.substr(dot)) == ".txt")
    path.resize(dot);
  return path + ".epub";
}

std::string WithEpubExtension(std::string_view target) {
  const std::string name = FileNameOf(target);
  if (name.empty() || name.find('.') != std::string::npos) return std::string(target);
  return std::string(target) + ".epub";
}

std::string EpubChapterFile(int item, int part) {
  std::string name = "c" + std::to_string(item);
  if (part > 1) name += "-" + std::to_string(part);
  return name + ".xhtml";
}

std::string XmlText(std::string_view gb) {
  std::string out, scratch;
  AppendXml(out, gb, scratch);
  return out;
}

std::string EpubStylesheet(float lineSpacing) {
  if (!(lineSpacing >= 0.5f && lineSpacing <= 5.0f)) lineSpacing = 1.5f;
  return "body { margin: 0 0.5em; }\n"
         "h1, h2 { text-align: center; font-weight: bold; }\n"
         "h1 { font-size: 1.6em; margin: 2em 0 1em 0; }\n"
         "h2 { font-size: 1.3em; margin: 1em 0; }\n"
         "p { text-indent: 2em; line-height: " +
         LineSpacingText(lineSpacing) + "; margin: 0 0 0.4em 0; }\n";
}

std::vector<std::string> EpubParagraphs(std::string_view pageText, std::string_view heading,
                                        const std::vector<std::string>& junkPhrases, ConversionMode conversion) {
  // As BuildPage: the heading goes from the page before it is laid out into paragraphs.
  const std::string neutralHeading = NeutralizeMarkers(heading);
  std::string text = NeutralizeMarkers(pageText);
  if (!neutralHeading.empty()) text = TextReplace(text, neutralHeading);
  std::string laid = LayOutParagraphs(text).text;
  if (!junkPhrases.empty()) laid = RemoveJunkPhrases(laid, junkPhrases);
  laid = ConvertForDisplay(laid, conversion);
  std::vector<std::string> paragraphs;
  std::string_view rest = laid;
  while (!rest.empty()) {
    const size_t br = rest.find("\r\n");
    const std::string_view line = TextTrimView(rest.substr(0, br));
    if (!line.empty()) paragraphs.emplace_back(line);
    if (br == std::string_view::npos) break;
    rest.remove_prefix(br + 2);
  }
  return paragraphs;
}

EpubResult ExportEpub(std::string_view targetPath, const ChapterTree& tree, std::string_view novelText,
                      std::string_view method, PageStore& store, const EpubMetadata& metadata,
                      const EpubOptions& options, EpubProgress* progress) {
  EpubResult result;
  std::vector<NavNode> order = ReadingOrder(tree);
  ResolveTargets(order);
  bool anyEntry = false;
  for (const NavNode& n : order) anyEntry = anyEntry || n.targetItem >= 0;
  if (!anyEntry) {
    result.status = EpubResult::Status::EmptyTree;
    return result;
  }

  EpubPackage package(targetPath);
  auto failed = [&]() {
    result.status = EpubResult::Status::WriteFailed;
    result.error = package.Error();
    return result;
  };
  const std::string identifier = metadata.identifier.empty() ? NewIdentifier() : metadata.identifier;
  const std::string modified = metadata.modified.empty() ? CurrentTime() : metadata.modified;
  std::string scratch;
  std::string titleXml;
  AppendXml(titleXml,
            ConvertForDisplay(metadata.title.empty() ? std::string("未命名") : metadata.title, options.conversion),
            scratch);
  std::string authorXml;
  AppendXml(authorXml, ConvertForDisplay(metadata.author, options.conversion), scratch);

  if (!package.Entry("mimetype", "application/epub+zip", true) ||
      !package.Entry("META-INF/container.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                     "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n") ||
      !package.Entry("OEBPS/style.css", EpubStylesheet(options.lineSpacing)))
    return failed();

  const std::vector<std::string> junk =
      options.junkFilterOn ? LoadJunkPhrases(options.junkPhraseFile) : std::vector<std::string>{};
  // Parts per item (0: no file), and every heading as XML, converted as the pages are.
  std::vector<uint32_t> parts(static_cast<size_t>(tree.Count()), 0);
  int done = 0;
  std::string part, paragraph, name;
  for (const NavNode& n : order) {
    if (progress && ++done % kProgressStep == 0 && !progress->Advance(done, tree.Count())) {
      result.status = EpubResult::Status::Cancelled;
      return result;
    }
    if (!HasPage(n.item)) continue;
    PageCut cut = CutPage(tree, n.item, novelText, method, store);
    if (cut.status == PageCut::Status::StoreClosed) {
      result.status = EpubResult::Status::StoreClosed;
      return result;
    }
    const std::string_view heading = tree.Text(n.item);
    std::string headingXml;
    AppendXml(headingXml, ConvertForDisplay(heading, options.conversion), scratch);
    const std::vector<std::string> paragraphs = EpubParagraphs(cut.text, heading, junk, options.conversion);
    const char* level = tree.Parent(n.item) < 0 ? "h1" : "h2";
    uint32_t partNumber = 1;
    auto start = [&]() {
      part = XhtmlStart(headingXml, "../style.css");
      if (partNumber == 1) part += std::string("<") + level + ">" + headingXml + "</" + level + ">\n";
    };
    auto write = [&]() {
      part += kXhtmlEnd;
      name = kTextFolder + EpubChapterFile(n.item, static_cast<int>(partNumber));
      ++result.files;
      return package.Entry(name.c_str(), part);
    };
    start();
    bool hasParagraph = false;
    for (const std::string& p : paragraphs) {
      paragraph = "<p>";
      AppendXml(paragraph, p, scratch);
      paragraph += "</p>\n";
      if (hasParagraph && part.size() + paragraph.size() + std::strlen(kXhtmlEnd) > options.partBytes) {
        if (!write()) return failed();
        ++partNumber;
        start();
        hasParagraph = false;
      }
      part += paragraph;
      hasParagraph = true;
    }
    if (!write()) return failed();
    parts[static_cast<size_t>(n.item)] = partNumber;
  }

  // The navigation document and the NCX, both from the reading order.
  int maxDepth = 0;
  for (const NavNode& n : order)
    if (n.targetItem >= 0 && n.depth + 1 > maxDepth) maxDepth = n.depth + 1;
  {
    ChunkedEntry nav(package, "OEBPS/nav.xhtml");
    std::string& t = nav.text();
    std::string contents;
    AppendXml(contents, "目录", scratch);
    t = XhtmlStart(contents, "style.css");
    t += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + contents + "</h1>\n<ol>\n";
    int open = 0;  // depth of the last entry written; its <li> is still open
    bool first = true;
    for (const NavNode& n : order) {
      if (n.targetItem < 0) continue;
      if (!first) {
        if (n.depth > open) {
          for (int d = open; d < n.depth; ++d) t += "\n<ol>\n";
        } else {
          t += "</li>\n";
          for (int d = n.depth; d < open; ++d) t += "</ol>\n</li>\n";
        }
      }
      first = false;
      open = n.depth;
      t += "<li><a href=\"text/" + EpubChapterFile(n.targetItem, 1) + "\">";
      AppendXml(t, ConvertForDisplay(tree.Text(n.item), options.conversion), scratch);
      t += "</a>";
      ++result.entries;
      nav.Spill();
    }
    t += "</li>\n";
    for (int d = 0; d < open; ++d) t += "</ol>\n</li>\n";
    t += "</ol>\n</nav>\n";
    t += kXhtmlEnd;
    if (!nav.End()) return failed();
  }
  {
    ChunkedEntry ncx(package, "OEBPS/toc.ncx");
    std::string& t = ncx.text();
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n<head>\n"
        "<meta name=\"dtb:uid\" content=\"" +
        identifier + "\"/>\n<meta name=\"dtb:depth\" content=\"" + std::to_string(maxDepth) +
        "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>" +
        titleXml + "</text></docTitle>\n<navMap>\n";
    int open = -1;
    int playOrder = 0;
    int lastTarget = -1;
    int id = 0;
    for (const NavNode& n : order) {
      if (n.targetItem < 0) continue;
      for (int d = n.depth; d <= open; ++d) t += "</navPoint>\n";
      open = n.depth;
      if (n.targetItem != lastTarget) ++playOrder;
      lastTarget = n.targetItem;
      t += "<navPoint id=\"n";
      AppendNumber(t, ++id);
      t += "\" playOrder=\"";
      AppendNumber(t, playOrder);
      t += "\"><navLabel><text>";
      AppendXml(t, ConvertForDisplay(tree.Text(n.item), options.conversion), scratch);
      t += "</text></navLabel><content src=\"text/" + EpubChapterFile(n.targetItem, 1) + "\"/>\n";
      ncx.Spill();
    }
    for (int d = 0; d <= open; ++d) t += "</navPoint>\n";
    t += "</navMap>\n</ncx>\n";
    if (!ncx.End()) return failed();
  }
  {
    ChunkedEntry opf(package, "OEBPS/content.opf");
    std::string& t = opf.text();
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\" "
        "xml:lang=\"zh\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"bookid\">" +
        identifier + "</dc:identifier>\n<dc:title>" + titleXml + "</dc:title>\n";
    if (!authorXml.empty()) t += "<dc:creator>" + authorXml + "</dc:creator>\n";
    t += "<dc:language>zh</dc:language>\n<meta property=\"dcterms:modified\">" + modified +
         "</meta>\n</metadata>\n<manifest>\n"
         "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
         "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
         "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n";
    for (const NavNode& n : order) {
      for (uint32_t p = 1; p <= parts[static_cast<size_t>(n.item)]; ++p) {
        const std::string file = EpubChapterFile(n.item, static_cast<int>(p));
        t += "<item id=\"" + file.substr(0, file.size() - 6) + "\" href=\"text/" + file +
             "\" media-type=\"application/xhtml+xml\"/>\n";
        opf.Spill();
      }
    }
    t += "</manifest>\n<spine toc=\"ncx\">\n";
    for (const NavNode& n : order) {
      for (uint32_t p = 1; p <= parts[static_cast<size_t>(n.item)]; ++p) {
        const std::string file = EpubChapterFile(n.item, static_cast<int>(p));
        t += "<itemref idref=\"" + file.substr(0, file.size() - 6) + "\"/>\n";
        opf.Spill();
      }
    }
    t += "</spine>\n</package>\n";
    if (!opf.End()) return failed();
  }
  if (!package.Finish()) return failed();
  if (progress) progress->Advance(tree.Count(), tree.Count());
  return result;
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
  std::string why;
  switch (result.error) {
    case ENOSPC:
    case EDQUOT:
      why = "磁盘空间不足";
      break;
    case EACCES:
    case EPERM:
      why = "没有写入权限";
      break;
    case EROFS:
      why = "文件系统是只读的";
      break;
    case ENOENT:
    case ENOTDIR:
      why = "文件夹不存在";
      break;
    case EISDIR:
      why = "目标是一个文件夹";
      break;
    case EFBIG:
      why = "文件过大";
      break;
    default:
      why = "错误代码 " + std::to_string(result.error);
  }
  return "无法写入 " + std::string(targetPath) + "：" + why + "。";
}

}  // namespace vm
