#include "pagination/page_store.h"

#include <sqlite3.h>

#include "core/encoding.h"
#include "core/file_system.h"

namespace vm {

namespace {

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

constexpr const char* kInsert = "INSERT INTO PageRecord(\"Title\", \"Content\", \"Index\") VALUES(?1, ?2, ?3)";
constexpr const char* kReadRecord = "SELECT \"Title\", \"Content\", \"Index\" FROM PageRecord WHERE rowid=?1";
constexpr const char* kFindIndex =
    "SELECT rowid FROM PageRecord WHERE \"Index\"=?1 AND rowid>=?2 ORDER BY rowid LIMIT 1";
constexpr const char* kFindTitle =
    "SELECT rowid FROM PageRecord WHERE rowid>=?2 AND \"Title\"=?1 ORDER BY rowid LIMIT 1";
constexpr const char* kCount = "SELECT count(*) FROM PageRecord";

// An empty blob needs a non-null pointer, or SQLite stores NULL instead.
void BindBytes(sqlite3_stmt* stmt, int column, std::string_view bytes) {
  sqlite3_bind_blob64(stmt, column, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* p = sqlite3_column_blob(stmt, column);
  int n = sqlite3_column_bytes(stmt, column);
  if (p == nullptr || n <= 0) return {};
  return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

// Runs a prepared single-row query and gives its first column as an integer, or -1.
int64_t QueryRowId(sqlite3_stmt* stmt) {
  int64_t result = -1;
  if (stmt && sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
  if (stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  return result;
}

}  // namespace

RecordCondition IndexIsSelectedItem(int32_t selectedItemIndex) {
  return RecordCondition{RecordCondition::Kind::IndexIs, selectedItemIndex, {}};
}

RecordCondition TitleIs(std::string title) { return RecordCondition{RecordCondition::Kind::TitleIs, 0, std::move(title)}; }

PageStore::PageStore(std::string path) : path_(std::move(path)) {}

PageStore::~PageStore() { ClosePageStore(); }

bool PageStore::Exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3_stmt* PageStore::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

void PageStore::FinalizeAll() {
  for (sqlite3_stmt** s : {&insert_, &readRecord_, &findIndex_, &findTitle_, &count_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

bool PageStore::Open() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(GbToUtf8(path_).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  db_ = db;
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
  current_ = 1;
  if (!RemoveFile(path_)) return false;
  RemoveFile(path_ + "-journal");
  return Open();
}

void PageStore::EnsurePageStoreOpen() {
  if (!IsPageStoreOpen()) ResetPageStore();
}

void PageStore::StartNewLoad() {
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
  if (!inTransaction_) inTransaction_ = Exec("BEGIN");
  BindBytes(insert_, 1, title.substr(0, kTitleMaxBytes));
  BindBytes(insert_, 2, content);
  sqlite3_bind_int(insert_, 3, index);
  sqlite3_step(insert_);
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
}

int64_t PageStore::RecordCount() {
  if (!db_) return 0;
  Commit();
  int64_t n = QueryRowId(count_);
  return n < 0 ? 0 : n;
}

bool PageStore::FindNextRecord(const RecordCondition& condition) {
  if (!db_) return false;
  Commit();
  sqlite3_stmt* stmt = nullptr;
  if (condition.kind == RecordCondition::Kind::IndexIs) {
    stmt = findIndex_;
    sqlite3_bind_int(stmt, 1, condition.index);
  } else {
    stmt = findTitle_;
    BindBytes(stmt, 1, condition.title);
  }
  sqlite3_bind_int64(stmt, 2, current_ < 1 ? 1 : current_);
  int64_t found = QueryRowId(stmt);
  if (found < 1) return false;
  current_ = found;
  return true;
}

PageRecord PageStore::ReadRecord() {
  PageRecord record;
  if (!db_) return record;
  Commit();
  sqlite3_bind_int64(readRecord_, 1, current_);
  if (sqlite3_step(readRecord_) == SQLITE_ROW) {
    record.title = ColumnBytes(readRecord_, 0);
    record.content = ColumnBytes(readRecord_, 1);
    record.index = sqlite3_column_int(readRecord_, 2);
  }
  sqlite3_reset(readRecord_);
  sqlite3_clear_bindings(readRecord_);
  return record;
}

std::string PageStore::ReadTitle() { return ReadRecord().title; }
std::string PageStore::ReadContent() { return ReadRecord().content; }
int32_t PageStore::ReadIndex() { return ReadRecord().index; }

void PageStore::ClosePageStore() {
  if (!db_) return;
  Commit();
  FinalizeAll();
  sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace vm
