// A small coverage-guided mutation fuzzer for the g++ build, and the replayer of the seed
// corpora that the test suite runs.
//
// Why our own: the sources are compiled with -fexec-charset=GB18030, which clang lacks, so
// libFuzzer cannot build them; g++ can record coverage itself (-fsanitize-coverage=trace-pc
// calls __sanitizer_cov_trace_pc at every basic block), and this driver turns those calls into
// an edge map as AFL does. The targets keep the libFuzzer interface (fuzz_target.h).
//
// It learns the comparisons too, as AFL++'s cmplog does: with -fsanitize-coverage=trace-cmp
// g++ reports the operands of every comparison (and AddressSanitizer those of memcmp, strcmp
// and strncmp), and the operands seen become mutation tokens, so magic bytes, GBK headings and
// INI keys are found without a dictionary.
//
//   TARGET PATH...                                         replays files and folders of inputs
//   TARGET --fuzz SECONDS CORPUS FINDINGS [SEEDS...]       fuzzes; inputs that reach new edges
//                                                          go to CORPUS, a failing one to FINDINGS;
//                                                          several runs may share one CORPUS (each
//                                                          takes the others' inputs every few seconds)
//   TARGET --minimise CORPUS                               keeps the smallest inputs that together
//                                                          reach every edge the corpus reaches
//   TARGET --shrink INPUT OUTPUT                           the smallest input found that still fails
//                                                          as INPUT does, written to OUTPUT
//
// A finding (a failed check, a crash, an input running over kTimeoutSeconds) ends the run
// with a non-zero status after the input was written to FINDINGS.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

constexpr size_t kMapSize = 1 << 16;
constexpr size_t kMaxInput = 4096;
constexpr unsigned kTimeoutSeconds = 10;

uint8_t edgeHits[kMapSize];   // this run's edges
uint8_t seenEdges[kMapSize];  // every hit-count bucket seen so far, one bit per bucket
uint8_t seenBlocks[kMapSize];
uintptr_t previousBlock = 0;
bool tracing = false;

// What the signal handler writes when the input in hand ends the process.
std::string findingPath;
const uint8_t* currentData = nullptr;
size_t currentSize = 0;

// Operands of the comparisons made while an input ran: the tokens of the mutations.
constexpr size_t kMaxTokens = 4096;
std::vector<std::string> tokens;
std::unordered_set<std::string> tokenSet;

void AddToken(const void* bytes, size_t n) {
  if (n == 0 || n > 64 || tokens.size() >= kMaxTokens) return;
  std::string token(static_cast<const char*>(bytes), n);
  if (tokenSet.insert(token).second) tokens.push_back(std::move(token));
}

// An integer operand: its little-endian bytes, without the zero bytes at the top (a compare
// of a byte widened to an int is about that byte).
void AddNumber(uint64_t value, size_t width) {
  if (value == 0) return;
  uint8_t bytes[8];
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  size_t n = width;
  while (n > 1 && bytes[n - 1] == 0) --n;
  AddToken(bytes, n);
}

void AddCompare(uint64_t a, uint64_t b, size_t width) {
  if (!tracing || a == b) return;
  AddNumber(a, width);
  AddNumber(b, width);
}

void AddBuffers(const void* a, const void* b, size_t n) {
  if (!tracing || n == 0) return;
  n = std::min<size_t>(n, 64);
  AddToken(a, n);
  AddToken(b, n);
}

}  // namespace

extern "C" {
void __sanitizer_cov_trace_cmp1(uint8_t a, uint8_t b) { AddCompare(a, b, 1); }
void __sanitizer_cov_trace_cmp2(uint16_t a, uint16_t b) { AddCompare(a, b, 2); }
void __sanitizer_cov_trace_cmp4(uint32_t a, uint32_t b) { AddCompare(a, b, 4); }
void __sanitizer_cov_trace_cmp8(uint64_t a, uint64_t b) { AddCompare(a, b, 8); }
void __sanitizer_cov_trace_const_cmp1(uint8_t a, uint8_t b) { AddCompare(a, b, 1); }
void __sanitizer_cov_trace_const_cmp2(uint16_t a, uint16_t b) { AddCompare(a, b, 2); }
void __sanitizer_cov_trace_const_cmp4(uint32_t a, uint32_t b) { AddCompare(a, b, 4); }
void __sanitizer_cov_trace_const_cmp8(uint64_t a, uint64_t b) { AddCompare(a, b, 8); }
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
// cases[0] is the number of cases, cases[1] the width in bits, then the case values.
void __sanitizer_cov_trace_switch(uint64_t value, uint64_t* cases) {
  if (!tracing) return;
  const size_t width = std::max<size_t>(1, static_cast<size_t>(cases[1] / 8));
  for (uint64_t i = 0; i < cases[0] && i < 64; ++i) AddCompare(value, cases[2 + i], width);
}
// Called by AddressSanitizer's interceptors.
void __sanitizer_weak_hook_memcmp(void*, const void* a, const void* b, size_t n, int result) {
  if (result != 0) AddBuffers(a, b, n);
}
void __sanitizer_weak_hook_strncmp(void*, const char* a, const char* b, size_t n, int result) {
  if (result != 0) AddBuffers(a, b, std::min({n, std::strlen(a), std::strlen(b)}));
}
void __sanitizer_weak_hook_strcmp(void*, const char* a, const char* b, int result) {
  if (result == 0 || !tracing) return;
  AddToken(a, std::min<size_t>(std::strlen(a), 64));
  AddToken(b, std::min<size_t>(std::strlen(b), 64));
}
}

extern "C" void __sanitizer_cov_trace_pc() {
  if (!tracing) return;
  const uintptr_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  const uintptr_t block = (pc ^ (pc >> 17)) & (kMapSize - 1);
  ++edgeHits[(block ^ previousBlock) & (kMapSize - 1)];
  previousBlock = block >> 1;
  seenBlocks[block] = 1;
}

namespace {

void WriteFinding(int) {
  if (findingPath.empty() || !currentData) return;
  int fd = ::open(findingPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (::write(fd, currentData, currentSize) < 0) {
  }
  ::close(fd);
}

void OnFatalSignal(int sig) {
  WriteFinding(sig);
  const char* what = sig == SIGALRM ? "fuzz: the input ran too long\n" : "fuzz: the input ended the process\n";
  if (::write(2, what, std::strlen(what)) < 0) {
  }
  ::signal(sig == SIGALRM ? SIGABRT : sig, SIG_DFL);
  ::raise(sig == SIGALRM ? SIGABRT : sig);
}

void InstallHandlers() {
  // Under AddressSanitizer its own handlers report the memory faults (and then abort).
#ifndef __SANITIZE_ADDRESS__
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, OnFatalSignal);
#endif
  for (int sig : {SIGABRT, SIGALRM}) ::signal(sig, OnFatalSignal);
}

// Hit counts in AFL's buckets: 1, 2, 3, 4-7, 8-15, 16-31, 32-127, 128+.
uint8_t Bucket(uint8_t hits) {
  if (hits <= 3) return static_cast<uint8_t>(1u << (hits - 1));
  if (hits <= 7) return 8;
  if (hits <= 15) return 16;
  if (hits <= 31) return 32;
  if (hits <= 127) return 64;
  return 128;
}

// Runs one input; true when it reached an edge or a hit-count bucket not seen before.
bool Run(const std::string& input) {
  std::memset(edgeHits, 0, sizeof edgeHits);
  previousBlock = 0;
  currentData = reinterpret_cast<const uint8_t*>(input.data());
  currentSize = input.size();
  ::alarm(kTimeoutSeconds);
  tracing = true;
  LLVMFuzzerTestOneInput(currentData, currentSize);
  tracing = false;
  ::alarm(0);
  bool fresh = false;
  for (size_t i = 0; i < kMapSize; ++i) {
    if (edgeHits[i] == 0) continue;
    const uint8_t bucket = Bucket(edgeHits[i]);
    if ((seenEdges[i] & bucket) == 0) {
      seenEdges[i] |= bucket;
      fresh = true;
    }
  }
  return fresh;
}

// What the last run reached: each edge with its hit-count bucket.
std::vector<uint32_t> Coverage() {
  std::vector<uint32_t> reached;
  for (size_t i = 0; i < kMapSize; ++i)
    if (edgeHits[i] != 0) reached.push_back(static_cast<uint32_t>(i) << 8 | Bucket(edgeHits[i]));
  return reached;
}

size_t CountSet(const uint8_t* map) {
  return static_cast<size_t>(std::count_if(map, map + kMapSize, [](uint8_t b) { return b != 0; }));
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The files of a folder in name order, or the path itself when it is a file.
std::vector<std::string> InputFiles(const std::string& path) {
  std::vector<std::string> files;
  if (!IsDirectory(path)) {
    files.push_back(path);
    return files;
  }
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string full = path + "/" + e->d_name;
      struct stat st {};
      if (e->d_name[0] != '.' && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(full);
    }
    ::closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadInput(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return true;
}

void WriteInput(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

int Replay(int argc, char** argv) {
  int count = 0;
  std::string input;
  findingPath.clear();
  for (int i = 1; i < argc; ++i) {
    for (const std::string& file : InputFiles(argv[i])) {
      if (!ReadInput(file, input)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", file.c_str());
        return 2;
      }
      std::fprintf(stderr, "%s\n", file.c_str());
      Run(input);
      ++count;
    }
  }
  std::printf("replayed %d inputs\n", count);
  return count > 0 ? 0 : 2;
}

// Bytes and words that matter to the code under test, in the program's encoding.
const std::vector<std::string>& Dictionary() {
  static const std::vector<std::string> words = {
      "\r\n",   "\n",   "\r",   "\xFF", "第",       "章",   "卷",   "节", "　",    "  ",   "    ", "=",
      "[",      "]",    ";",    "\"",   "'",        "<",    ">",    "&",  "\\",    "\\1",  "(",    ")",
      "*",      "+",    "?",    ".*",   "{1,10}",   "^",    "$",    "|",  "[0-9]", "<div", "?P=",  "</a>",
      "@空格@", "\x01", "\x02", "\x81", "\xA1\xA1", "历史", "程序", "一", "十",
  };
  return words;
}

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  const int rounds = 1 + static_cast<int>(pick(4));
  for (int r = 0; r < rounds; ++r) {
    switch (pick(10)) {
      case 0:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
        break;
      case 2: {
        std::string bytes(1 + pick(8), '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        s.insert(pick(s.size() + 1), bytes);
        break;
      }
      case 3:
        if (!s.empty()) {
          size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<size_t>(s.size() - at, 16)));
        }
        break;
      case 4:
        if (!s.empty()) {
          size_t at = pick(s.size());
          std::string piece = s.substr(at, 1 + pick(32));
          s.insert(pick(s.size() + 1), piece);
        }
        break;
      case 5:
      case 6: {
        const std::string& word = Dictionary()[pick(Dictionary().size())];
        if (pick(2) == 0 && s.size() >= word.size()) {
          s.replace(pick(s.size() - word.size() + 1), word.size(), word);
        } else {
          s.insert(pick(s.size() + 1), word);
        }
        break;
      }
      case 8:
      case 9: {
        // An operand of a comparison the code made: placed where a byte of the input was.
        if (tokens.empty()) break;
        const std::string& token = tokens[pick(tokens.size())];
        if (pick(2) == 0 && s.size() >= token.size()) {
          s.replace(pick(s.size() - token.size() + 1), token.size(), token);
        } else {
          s.insert(pick(s.size() + 1), token);
        }
        break;
      }
      case 7: {
        const std::string& other = corpus[pick(corpus.size())];
        if (!other.empty()) {
          size_t from = pick(other.size());
          s = s.substr(0, pick(s.size() + 1)) + other.substr(from, 1 + pick(other.size() - from));
        }
        break;
      }
    }
  }
  if (s.size() > kMaxInput) s.resize(kMaxInput);
  return s;
}

int Fuzz(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s --fuzz SECONDS CORPUS FINDINGS [SEEDS...]\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const std::string corpusDir = argv[3];
  const std::string findingsDir = argv[4];
  ::mkdir(corpusDir.c_str(), 0755);
  ::mkdir(findingsDir.c_str(), 0755);
  findingPath = findingsDir + "/finding-" + std::to_string(::getpid());

  std::vector<std::string> corpus;
  std::unordered_set<std::string> known;  // corpus files already taken
  std::string input;
  for (int i = 3; i < argc; ++i) {
    if (i == 4) continue;
    for (const std::string& file : InputFiles(argv[i]))
      if (ReadInput(file, input)) {
        known.insert(file);
        Run(input);
        corpus.push_back(input);
      }
  }
  if (corpus.empty()) corpus.emplace_back();
  // Runs sharing the corpus folder take each other's new inputs.
  auto takeOthersInputs = [&] {
    for (const std::string& file : InputFiles(corpusDir))
      if (known.insert(file).second && ReadInput(file, input) && Run(input)) corpus.push_back(input);
  };

  std::mt19937_64 rng(static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  uint64_t executions = 0;
  double nextReport = 10;
  double nextSync = 5;
  while (elapsed() < seconds) {
    if (elapsed() >= nextSync) {
      takeOthersInputs();
      nextSync += 5;
    }
    std::string candidate = Mutate(corpus[static_cast<size_t>(rng() % corpus.size())], corpus, rng);
    ++executions;
    if (Run(candidate)) {
      corpus.push_back(candidate);
      const std::string file = corpusDir + "/" + Hex(Hash(candidate));
      known.insert(file);
      WriteInput(file, candidate);
    }
    if (elapsed() >= nextReport) {
      std::fprintf(stderr, "fuzz: %.0f s, %llu executions, corpus %zu, blocks %zu, edges %zu\n", elapsed(),
                   static_cast<unsigned long long>(executions), corpus.size(), CountSet(seenBlocks),
                   CountSet(seenEdges));
      nextReport += 10;
    }
  }
  std::printf("executions %llu (%.0f/s), corpus %zu, blocks %zu, edges %zu, tokens %zu, findings 0\n",
              static_cast<unsigned long long>(executions), static_cast<double>(executions) / std::max(elapsed(), 1e-9),
              corpus.size(), CountSet(seenBlocks), CountSet(seenEdges), tokens.size());
  return 0;
}

// Keeps the smallest inputs that together reach every edge (and hit-count bucket) that the
// whole corpus reaches; the others are removed from the folder.
int Minimise(const std::string& corpusDir) {
  struct Entry {
    std::string file, bytes;
  };
  std::vector<Entry> entries;
  for (const std::string& file : InputFiles(corpusDir)) {
    Entry e{file, {}};
    if (ReadInput(file, e.bytes)) entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.bytes.size() < b.bytes.size(); });
  std::unordered_set<uint32_t> covered;
  size_t kept = 0;
  for (const Entry& e : entries) {
    Run(e.bytes);
    bool adds = false;
    for (uint32_t reached : Coverage()) adds = covered.insert(reached).second || adds;
    if (adds)
      ++kept;
    else
      ::unlink(e.file.c_str());
  }
  std::printf("kept %zu of %zu inputs\n", kept, entries.size());
  return 0;
}

// Whether the input still fails: run in a child, which a failed check, a crash or the time
// limit ends abnormally.
bool StillFails(const std::string& input) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, 2);
    ::alarm(kTimeoutSeconds);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Cuts pieces out of a failing input, ever smaller ones, as long as it keeps failing.
int Shrink(const std::string& inputPath, const std::string& outputPath) {
  std::string input;
  if (!ReadInput(inputPath, input)) return 2;
  findingPath.clear();
  if (!StillFails(input)) {
    std::fprintf(stderr, "fuzz: %s does not fail\n", inputPath.c_str());
    return 1;
  }
  int attempts = 0;
  for (size_t chunk = std::max<size_t>(input.size() / 2, 1); chunk >= 1 && attempts < 4000; chunk /= 2) {
    for (size_t at = 0; at < input.size() && attempts < 4000;) {
      std::string candidate = input;
      candidate.erase(at, chunk);
      ++attempts;
      if (StillFails(candidate))
        input = std::move(candidate);
      else
        at += chunk;
    }
    if (chunk == 1) break;
  }
  WriteInput(outputPath, input);
  std::printf("%zu bytes after %d attempts\n", input.size(), attempts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  InstallHandlers();
  if (argc >= 2 && std::strcmp(argv[1], "--fuzz") == 0) return Fuzz(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--minimise") == 0) return Minimise(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--shrink") == 0) return Shrink(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PATH... | %s --fuzz SECONDS CORPUS FINDINGS [SEEDS...]\n", argv[0], argv[0]);
    return 2;
  }
  return Replay(argc, argv);
}
