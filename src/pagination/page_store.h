// The scratch store of page texts that cannot be found again in the novel by a heading: the
// size pages of a novel (record n is size page n) and the SubPages of an oversized page.
//
// One SQLite file at a GB18030 path (the program's "模板/Temp.edb"); its journal files also
// match "Temp.*" so that the shutdown clean-up removes them. Texts are stored as the exact
// GB18030 bytes they were given (BLOBs) and come back unchanged. Records are numbered from 1
// in the order of appending; none is ever changed or deleted until the store is reset.
//
// Appends are batched into one transaction that is committed before any read, lookup or
// close, so a read always sees every record appended before it. No operation throws: with
// the store closed, appends do nothing, lookups find nothing and reads give empty values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vm {

// Field names of the store's only record type, in their order.
inline constexpr const char* kFieldTitle = "Title";
inline constexpr const char* kFieldContent = "Content";
inline constexpr const char* kFieldIndex = "Index";

struct PageRecord {
  std::string title;    // at most 50 bytes: "第n节" for size page n, "n" for SubPage n
  std::string content;  // the page text, line breaks included
  int32_t index = 0;    // 0 for size pages; the ChapterTree index of the cut item for SubPages
};

// A condition of FindNextRecord.
struct RecordCondition {
  enum class Kind { IndexIs, TitleIs } kind;
  int32_t index = 0;
  std::string title;
};
// The record's Index equals the index of the selected ChapterTree item.
RecordCondition IndexIsSelectedItem(int32_t selectedItemIndex);
// The record's Title equals `title` byte for byte.
RecordCondition TitleIs(std::string title);

class PageStore {
 public:
  explicit PageStore(std::string path);  // GB18030 path; nothing is opened yet
  ~PageStore();                          // closes (the file stays; see ClosePageStore)
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  const std::string& Path() const { return path_; }

  bool IsPageStoreOpen() const { return db_ != nullptr; }
  // Closes the store, deletes its file and creates a new empty one, open. Returns whether
  // that succeeded; on failure the store stays closed.
  bool ResetPageStore();
  // Resets the store when it is closed.
  void EnsurePageStoreOpen();
  // Forgets the SubPages of earlier loads when a novel's pagination starts, so that a lookup
  // never finds a piece stored for an item of another load. A closed store holds nothing.
  void StartNewLoad();

  void AppendPageRecord(std::string_view title, std::string_view content, int32_t index = 0);

  void GoToFirstRecord() { current_ = 1; }
  void GoToRecord(int64_t n) { current_ = n; }
  int64_t CurrentRecordNumber() const { return current_; }
  int64_t RecordCount();

  // From the current record (inclusive) to the last: the first record meeting `condition`
  // becomes current and the result is true; when none does, nothing changes.
  bool FindNextRecord(const RecordCondition& condition);

  // Fields of the current record; a missing record reads as empty text and 0.
  std::string ReadTitle();
  std::string ReadContent();
  int32_t ReadIndex();
  PageRecord ReadRecord();

  // Commits what is pending and closes; the file is left in place for the caller to delete.
  void ClosePageStore();

 private:
  bool Open();
  void Commit();
  bool Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void FinalizeAll();

  std::string path_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
  int64_t current_ = 1;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* readRecord_ = nullptr;
  sqlite3_stmt* findIndex_ = nullptr;
  sqlite3_stmt* findTitle_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
};

}  // namespace vm
