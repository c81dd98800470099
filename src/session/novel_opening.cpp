#include "session/novel_opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/whole_file.h"
#include "core/product.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

std::string NovelNameFromFile(std::string_view fileName) {
  std::string name(fileName);
  for (const char* junk : {"《", "》", ".txt", "<", ">"}) name = TextReplace(name, junk, "", 1, -1, false);
  int dash = TextFind(name, "-");
  if (dash >= 1) name = TextLeft(name, dash - 1);
  return TextTrim(name);
}

NovelSettings ReadNovelSettings(std::string_view configFile, std::string_view novelSettingsFile) {
  auto read = [&](const SettingKey& programKey, const SettingKey& novelKey) {
    return ReadKey(novelSettingsFile, novelKey, ReadKey(configFile, programKey));
  };
  NovelSettings s;
  s.method = read(keys::kMethod, keys::kNovelMethod);
  s.volumeExpression = read(keys::kVolumeExpression, keys::kNovelVolumeExpression);
  s.pageExpression = read(keys::kPageExpression, keys::kNovelPageExpression);
  s.pageSize = TextToInteger(read(keys::kPageSize, keys::kNovelPageSize));
  return s;
}

std::string NovelCaption(std::string_view novelName) {
  return std::string(novelName) + " - " + kProductCaption + " v" + kProductVersionText;
}

std::string NovelNamePaneText(std::string_view novelName) { return "小说名:" + std::string(novelName); }

std::string CharCountPaneText(size_t novelBytes) {
  return "字数:" + NumberToText(static_cast<int64_t>(novelBytes / 2));
}

bool HasNovelExtension(std::string_view path) {
  return path.size() >= 4 && TextToLower(path.substr(path.size() - 4)) == ".txt";
}

bool LooksLikeBinary(std::string_view bytes) {
  constexpr size_t kSample = 65536;
  std::string_view sample = bytes.substr(0, kSample);
  if (sample.substr(0, 2) == "\xFF\xFE" || sample.substr(0, 2) == "\xFE\xFF") return false;
  size_t zeros[2] = {0, 0};
  size_t control = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    auto c = static_cast<unsigned char>(sample[i]);
    if (c == 0) ++zeros[i % 2];
    bool textControl = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A || c == 0x1B;
    if ((c < 0x20 && !textControl) || c == 0x7F) ++control;
  }
  size_t allZeros = zeros[0] + zeros[1];
  bool utf16 = allZeros > 0 && std::min(zeros[0], zeros[1]) * 20 <= allZeros;
  if (utf16) control -= allZeros;
  return control * 10 > sample.size();
}

NovelFileProblem CheckNovelFile(const std::optional<std::string>& bytes) {
  if (!bytes) return NovelFileProblem::Unreadable;
  if (bytes->empty()) return NovelFileProblem::Empty;
  if (LooksLikeBinary(*bytes)) return NovelFileProblem::NotText;
  return NovelFileProblem::None;
}

NovelFileProblem CheckNovelFileSize(std::string_view path) {
  std::optional<int64_t> size = FileSize(path);
  return size && *size > kMaxNovelBytes ? NovelFileProblem::TooLarge : NovelFileProblem::None;
}

NovelReading ReadNovelText(std::optional<std::string> bytes, EncodingChoice choice) {
  NovelReading r;
  if (!bytes) {
    r.problem = NovelFileProblem::Unreadable;
    return r;
  }
  if (bytes->empty()) {
    r.problem = NovelFileProblem::Empty;
    return r;
  }
  const DetectedEncoding detected = ResolveEncoding(*bytes, choice);
  const bool utf16 = detected.encoding == NovelEncoding::Utf16Le || detected.encoding == NovelEncoding::Utf16Be;
  // UTF-16 is judged as the text it holds; every other encoding keeps ASCII's control bytes.
  if (!utf16 && LooksLikeBinary(*bytes)) {
    r.problem = NovelFileProblem::NotText;
    return r;
  }
  NovelText& novel = r.novel;
  novel.encoding = detected.encoding;
  if (detected.encoding == NovelEncoding::Gbk) {
    GbCount count = CountInvalidGbk(*bytes);
    novel.characters = count.characters;
    novel.invalid = count.invalid;
    novel.text = std::move(*bytes);
  } else {
    ConvertedText converted = ConvertToGb18030(std::string_view(*bytes).substr(detected.bomLength), detected.encoding);
    bytes.reset();
    novel.text = std::move(converted.text);
    novel.characters = converted.characters;
    novel.invalid = converted.invalid;
    if (utf16 && (novel.text.empty() || LooksLikeBinary(novel.text))) {
      r.problem = novel.text.empty() ? NovelFileProblem::Empty : NovelFileProblem::NotText;
      return r;
    }
  }
  // The text ends at the first zero byte; cut in place, since novels run to tens of MB.
  if (size_t zero = novel.text.find('\0'); zero != std::string::npos) novel.text.resize(zero);
  return r;
}

namespace {

// The samples detection looks at, read from the file; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadSamples(std::string_view path, size_t& size) {
  int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  size = static_cast<size_t>(st.st_size);
  std::vector<std::string> pieces;
  for (const SampleRange& r : SampleRanges(size)) {
    std::string piece(r.length, '\0');
    size_t got = 0;
    while (got < r.length) {
      ssize_t n = ::pread(fd, piece.data() + got, r.length - got, static_cast<off_t>(r.offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    piece.resize(got);
    pieces.push_back(std::move(piece));
  }
  ::close(fd);
  return pieces;
}

constexpr size_t kJudgedBySamples = size_t{4} << 20;

// The whole file into a string made for tens of megabytes; nothing when it cannot be read
// whole (or changed its size meanwhile).
std::optional<std::string> ReadWholeText(std::string_view path, size_t size) {
  int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  ReserveText(text, size);
  text.resize(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, text.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  char extra;
  ssize_t more;
  do more = ::read(fd, &extra, 1);
  while (more < 0 && errno == EINTR);
  ::close(fd);
  if (got != size || more != 0) return ReadFileBytes(path);
  return text;
}

}  // namespace

NovelReading ReadNovelFile(std::string_view path, EncodingChoice choice) {
  size_t size = 0;
  std::optional<std::vector<std::string>> pieces = ReadSamples(path, size);
  if (!pieces || size < kJudgedBySamples) return ReadNovelText(ReadFileBytes(path), choice);
  std::vector<std::string_view> samples;
  for (const std::string& piece : *pieces) samples.push_back(samples.empty() ? piece : AlignedPiece(piece));
  const DetectedEncoding detected = ResolveEncodingOfSamples(samples, choice);
  NovelReading r;
  if (detected.encoding == NovelEncoding::Gbk) {
    // Read straight into the text: no conversion, no copy.
    r = ReadNovelText(ReadWholeText(path, size), EncodingChoice::Gbk);
    return r;
  }
  if (detected.encoding == NovelEncoding::Utf8) {
    if (LooksLikeBinary(samples[0])) {
      r.problem = NovelFileProblem::NotText;
      return r;
    }
    int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<ConvertedText> converted =
        fd < 0 ? std::nullopt : ConvertUtf8File(fd, detected.bomLength, size);
    if (fd >= 0) ::close(fd);
    if (!converted) {
      r.problem = NovelFileProblem::Unreadable;
      return r;
    }
    r.novel.encoding = NovelEncoding::Utf8;
    r.novel.text = std::move(converted->text);
    r.novel.characters = converted->characters;
    r.novel.invalid = converted->invalid;
    if (size_t zero = r.novel.text.find('\0'); zero != std::string::npos) r.novel.text.resize(zero);
    return r;
  }
  std::optional<WholeFile> file = WholeFile::Read(path);
  if (!file) {
    r.problem = NovelFileProblem::Unreadable;
    return r;
  }
  std::string_view bytes = file->Bytes();
  const bool utf16 = detected.encoding == NovelEncoding::Utf16Le || detected.encoding == NovelEncoding::Utf16Be;
  if (bytes.empty()) {
    r.problem = NovelFileProblem::Empty;
  } else if (!utf16 && LooksLikeBinary(bytes)) {
    r.problem = NovelFileProblem::NotText;
  } else {
    ConvertedText converted = ConvertToGb18030(bytes.substr(detected.bomLength), detected.encoding);
    file.reset();
    r.novel.encoding = detected.encoding;
    r.novel.text = std::move(converted.text);
    r.novel.characters = converted.characters;
    r.novel.invalid = converted.invalid;
    if (utf16 && LooksLikeBinary(r.novel.text)) r.problem = NovelFileProblem::NotText;
    if (size_t zero = r.novel.text.find('\0'); zero != std::string::npos) r.novel.text.resize(zero);
  }
  return r;
}

EncodingChoice ReadEncodingChoice(std::string_view novelSettingsFile) {
  return ParseEncodingChoice(ReadKey(novelSettingsFile, keys::kNovelEncoding)).value_or(EncodingChoice::Auto);
}

void WriteEncodingChoice(std::string_view novelSettingsFile, EncodingChoice choice) {
  if (choice == EncodingChoice::Auto) {
    if (!ReadKey(novelSettingsFile, keys::kNovelEncoding).empty()) DeleteKey(novelSettingsFile, keys::kNovelEncoding);
  } else {
    WriteKey(novelSettingsFile, keys::kNovelEncoding, EncodingChoiceName(choice));
  }
}

std::string EncodingStatusText(const NovelText& novel) {
  std::string text = std::string("  ") + EncodingName(novel.encoding);
  if (ManyInvalid(novel.characters, novel.invalid)) {
    size_t percent = (novel.invalid * 100 + novel.characters / 2) / std::max<size_t>(novel.characters, 1);
    text += "(" + NumberToText(static_cast<int64_t>(std::max<size_t>(percent, 1))) + "%无法识别)";
  }
  return text;
}

std::string NovelFileProblemMessage(NovelFileProblem problem, std::string_view path) {
  switch (problem) {
    case NovelFileProblem::TooLarge: return "文件太大（2GB以上），无法作为小说打开：\r\n" + std::string(path);
    case NovelFileProblem::Unreadable: return "无法读取文件：\r\n" + std::string(path);
    case NovelFileProblem::Empty: return "文件是空的，没有可以阅读的内容：\r\n" + std::string(path);
    case NovelFileProblem::NotText: return "这不是文本文件，无法作为小说打开：\r\n" + std::string(path);
    case NovelFileProblem::None: break;
  }
  return {};
}

std::string SettingsKeptElsewhereText(std::string_view settingsPath) {
  return "小说所在文件夹不能写入，本书设置保存在：" + std::string(settingsPath);
}

void MendTamperedMethod(std::string_view configFile, std::string_view novelSettingsFile) {
  // A marker no INI value can hold tells a missing key from an empty value.
  constexpr std::string_view kMissing = "\x01";
  std::string novel = ReadKey(novelSettingsFile, keys::kNovelMethod, kMissing);
  if (novel != kMissing && !IsKnownMethod(novel)) DeleteKey(novelSettingsFile, keys::kNovelMethod);
  std::string program = ReadKey(configFile, keys::kMethod, kMissing);
  if (program != kMissing && !IsKnownMethod(program)) WriteKey(configFile, keys::kMethod, keys::kMethodChapters);
}

}  // namespace vm
