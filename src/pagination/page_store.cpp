/*
 * Keeps page records in an SQLite file whose library is loaded at run time, the first time Lib is
 * called. Each PageStore owns one connection and five statements prepared by Open, plus a
 * transaction flag and the current record number. Appends go through the insert statement inside a
 * transaction opened by the first append; every count, lookup, read and close calls Commit first.
 * Lookups move current_ to the rowid they find, and reads fetch the row at current_.
 * ResetPageStore closes the connection, deletes the file and its journal, then reopens with the
 * schema.
 */
#include "pagination/page_store.h"

#include <sqlite3.h>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/shared_library.h"

namespace vm {

namespace {

// SQLite is opened when a store is first opened: `toc`, `page` and `find` on a novel split by
// headings never need it, and loading it is a noticeable part of a short command's start.
struct Sqlite {
  // The library is looked up under either of the two names. Each pointer below is resolved from it
  // at construction, and Open checks IsComplete before any of them is used.
  SharedLibrary library{"libsqlite3.so.0", "libsqlite3-0"};
  decltype(&::sqlite3_bind_blob64) bind_blob64 =
      library.Function<decltype(::sqlite3_bind_blob64)>("sqlite3_bind_blob64");
  decltype(&::sqlite3_bind_int) bind_int = library.Function<decltype(::sqlite3_bind_int)>("sqlite3_bind_int");
  decltype(&::sqlite3_bind_int64) bind_int64 = library.Function<decltype(::sqlite3_bind_int64)>("sqlite3_bind_int64");
  decltype(&::sqlite3_clear_bindings) clear_bindings =
      library.Function<decltype(::sqlite3_clear_bindings)>("sqlite3_clear_bindings");
  decltype(&::sqlite3_close) close = library.Function<decltype(::sqlite3_close)>("sqlite3_close");
  decltype(&::sqlite3_column_blob) column_blob =
      library.Function<decltype(::sqlite3_column_blob)>("sqlite3_column_blob");
  decltype(&::sqlite3_column_bytes) column_bytes =
      library.Function<decltype(::sqlite3_column_bytes)>("sqlite3_column_bytes");
  decltype(&::sqlite3_column_int) column_int = library.Function<decltype(::sqlite3_column_int)>("sqlite3_column_int");
  decltype(&::sqlite3_column_int64) column_int64 =
      library.Function<decltype(::sqlite3_column_int64)>("sqlite3_column_int64");
  decltype(&::sqlite3_exec) exec = library.Function<decltype(::sqlite3_exec)>("sqlite3_exec");
  decltype(&::sqlite3_finalize) finalize = library.Function<decltype(::sqlite3_finalize)>("sqlite3_finalize");
  decltype(&::sqlite3_open_v2) open_v2 = library.Function<decltype(::sqlite3_open_v2)>("sqlite3_open_v2");
  decltype(&::sqlite3_prepare_v2) prepare_v2 = library.Function<decltype(::sqlite3_prepare_v2)>("sqlite3_prepare_v2");
  decltype(&::sqlite3_reset) reset = library.Function<decltype(::sqlite3_reset)>("sqlite3_reset");
  decltype(&::sqlite3_step) step = library.Function<decltype(::sqlite3_step)>("sqlite3_step");
};

Sqlite& Lib() {
  // A function-local static, built once per process on the first call and initialised in a
  // thread-safe way by the language.
  static Sqlite sqlite;
  return sqlite;
}

// AppendPageRecord keeps only this many leading bytes of a title.
constexpr size_t kTitleMaxBytes = 50;

// The whole store is scratch data rebuilt at every load, so durability is traded for speed:
// no fsync, and the rollback journal stays in memory. Pages are mostly about 10 KB, so large
// database pages keep each of them in one or two pages instead of a chain of small ones.
constexpr const char* kSchema =
    "PRAGMA page_size=65536;"
    "PRAGMA synchronous=OFF;"
    "PRAGMA journal_mode=MEMORY;"
    "CREATE TABLE PageRecord(\"Title\" BLOB, \"Content\" BLOB, \"Index\" INTEGER);"
    "CREATE INDEX PageRecordByIndex ON PageRecord(\"Index\");";

// ?3 fills Index. Rowids grow from 1 in the order of appending, which makes them the record
// numbers.
constexpr const char* kInsert = "INSERT INTO PageRecord(\"Title\", \"Content\", \"Index\") VALUES(?1, ?2, ?3)";
constexpr const char* kReadRecord = "SELECT \"Title\", \"Content\", \"Index\" FROM PageRecord WHERE rowid=?1";
// ?2 is the current record number, so the search includes the current record; ORDER BY rowid LIMIT
// 1 returns the first match from there.
constexpr const char* kFindIndex =
    "SELECT rowid FROM PageRecord WHERE \"Index\"=?1 AND rowid>=?2 ORDER BY rowid LIMIT 1";
// The parameters are bound by number, so ?2 appearing before ?1 in the text changes nothing.
constexpr const char* kFindTitle =
    "SELECT rowid FROM PageRecord WHERE rowid>=?2 AND \"Title\"=?1 ORDER BY rowid LIMIT 1";
constexpr const char* kCount = "SELECT count(*) FROM PageRecord";

// An empty blob needs a non-null pointer, or SQLite stores NULL instead.
void BindBytes(sqlite3_stmt* stmt, int column, std::string_view bytes) {
  // SQLITE_STATIC tells SQLite not to copy the bytes. Every caller steps and then clears the
  // bindings while the view is still alive.
  Lib().bind_blob64(stmt, column, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* p = Lib().column_blob(stmt, column);
  int n = Lib().column_bytes(stmt, column);
  // A NULL column and an empty blob both give an empty string.
  if (p == nullptr || n <= 0) return {};
  return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

// Runs a prepared single-row query and gives its first column as an integer, or -1.
int64_t QueryRowId(sqlite3_stmt* stmt) {
  int64_t result = -1;
  // Only the first row is used. Reset and clear_bindings let the statement be reused with new
  // values.
  if (stmt && Lib().step(stmt) == SQLITE_ROW) result = Lib().column_int64(stmt, 0);
  if (stmt) {
    Lib().reset(stmt);
    Lib().clear_bindings(stmt);
  }
  return result;
}

}  // namespace

RecordCondition IndexIsSelectedItem(int32_t selectedItemIndex) {
  return RecordCondition{RecordCondition::Kind::IndexIs, selectedItemIndex, {}};
}

RecordCondition TitleIs(std::string title) {
  return RecordCondition{RecordCondition::Kind::TitleIs, 0, std::move(title)};
}

PageStore::PageStore(std::string path) : path_(std::move(path)) {}

PageStore::~PageStore() { ClosePageStore(); }

// Returns false on a closed store, without calling SQLite.
bool PageStore::Exec(const char* sql) { return db_ && Lib().exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3_stmt* PageStore::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (Lib().prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    // A failed prepare leaves no usable statement; finalizing a null statement is a no-op in
    // SQLite.
    Lib().finalize(stmt);
    return nullptr;
  }
  return stmt;
}

void PageStore::FinalizeAll() {
  // Each pointer is nulled after being finalized, so a later close does not finalize it twice.
  for (sqlite3_stmt** s : {&insert_, &readRecord_, &findIndex_, &findTitle_, &count_}) {
    Lib().finalize(*s);
    *s = nullptr;
  }
}

bool PageStore::Open() {
  // If any SQLite function is missing, Open fails and the store stays closed.
  if (!Lib().library.IsComplete()) return false;  // as a store that cannot be created
  sqlite3* db = nullptr;
  // The path is held in GB18030, while SQLite's open_v2 takes UTF-8 file names.
  int rc = Lib().open_v2(GbToUtf8(path_).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails, so it is closed here; closing
    // null is harmless.
    Lib().close(db);
    return false;
  }
  db_ = db;
  // The schema creates its table and index without IF NOT EXISTS, so Open needs a new file.
  // ResetPageStore deletes the old file first.
  if (!Exec(kSchema)) {
    ClosePageStore();
    return false;
  }
  insert_ = Prepare(kInsert);
  readRecord_ = Prepare(kReadRecord);
  findIndex_ = Prepare(kFindIndex);
  findTitle_ = Prepare(kFindTitle);
  count_ = Prepare(kCount);
  if (!insert_ || !readRecord_ || !findIndex_ || !findTitle_ || !count_) {
    ClosePageStore();
    return false;
  }
  return true;
}

bool PageStore::ResetPageStore() {
  ClosePageStore();
  // The record number returns to 1 even when the reset then fails.
  current_ = 1;
  if (!RemoveFile(path_)) return false;
  // Any leftover journal is removed too; the result is ignored.
  RemoveFile(path_ + "-journal");
  return Open();
}

void PageStore::EnsurePageStoreOpen() {
  // An open store keeps its records, so SplitSubPages appends after what is already there.
  if (!IsPageStoreOpen()) ResetPageStore();
}

void PageStore::StartNewLoad() {
  // The reverse condition from EnsurePageStoreOpen: only an open store is emptied, and a closed
  // one stays closed.
  if (IsPageStoreOpen()) ResetPageStore();
}

void PageStore::Commit() {
  if (inTransaction_) {
    Exec("COMMIT");
    inTransaction_ = false;
  }
}

void PageStore::AppendPageRecord(std::string_view title, std::string_view content, int32_t index) {
  if (!db_) return;
  // If BEGIN fails, the flag stays false, this insert commits on its own, and the next append
  // tries BEGIN again.
  if (!inTransaction_) inTransaction_ = Exec("BEGIN");
  BindBytes(insert_, 1, title.substr(0, kTitleMaxBytes));
  BindBytes(insert_, 2, content);
  Lib().bind_int(insert_, 3, index);
  Lib().step(insert_);
  Lib().reset(insert_);
  Lib().clear_bindings(insert_);
}

int64_t PageStore::RecordCount() {
  if (!db_) return 0;
  Commit();
  int64_t n = QueryRowId(count_);
  // QueryRowId's -1, for no row or no statement, reads as zero records.
  return n < 0 ? 0 : n;
}

bool PageStore::FindNextRecord(const RecordCondition& condition) {
  if (!db_) return false;
  Commit();
  sqlite3_stmt* stmt = nullptr;
  if (condition.kind == RecordCondition::Kind::IndexIs) {
    stmt = findIndex_;
    Lib().bind_int(stmt, 1, condition.index);
  } else {
    stmt = findTitle_;
    BindBytes(stmt, 1, condition.title);
  }
  // A current number below 1 is searched from record 1.
  Lib().bind_int64(stmt, 2, current_ < 1 ? 1 : current_);
  int64_t found = QueryRowId(stmt);
  // Nothing found leaves current_ where it was.
  if (found < 1) return false;
  current_ = found;
  return true;
}

PageRecord PageStore::ReadRecord() {
  PageRecord record;
  if (!db_) return record;
  Commit();
  Lib().bind_int64(readRecord_, 1, current_);
  // A current number past the last record matches no row, and the record keeps its default empty
  // values.
  if (Lib().step(readRecord_) == SQLITE_ROW) {
    record.title = ColumnBytes(readRecord_, 0);
    record.content = ColumnBytes(readRecord_, 1);
    record.index = Lib().column_int(readRecord_, 2);
  }
  Lib().reset(readRecord_);
  Lib().clear_bindings(readRecord_);
  return record;
}

// Each of these accessors runs the whole row query, so reading two fields runs it twice.
std::string PageStore::ReadTitle() { return ReadRecord().title; }
std::string PageStore::ReadContent() { return ReadRecord().content; }
int32_t PageStore::ReadIndex() { return ReadRecord().index; }

void PageStore::ClosePageStore() {
  if (!db_) return;
  // Commit comes before the statements are finalized, so pending appends reach the file before it
  // is closed.
  Commit();
  FinalizeAll();
  Lib().close(db_);
  db_ = nullptr;
}

}  // namespace vm
