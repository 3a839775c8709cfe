/*
 * Wraps SQLite's C calls so that a failure becomes a SqliteError and handles are released by
 * destructors. Prepare builds a SqlStatement with its values bound, Run steps one to its end, and
 * SqlTransaction brackets several such calls between BEGIN and COMMIT or ROLLBACK. Statements and
 * transactions refer to the connection without owning it, so they must be gone before the
 * SqliteDatabase is.
 */
#include "devserver/sqlite_database.h"

namespace devserver {

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
  if (sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr) != SQLITE_OK) {
    throw SqliteError("cannot prepare \"" + sql_ + "\": " + sqlite3_errmsg(db_));
  }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

// Parameter indexes start at 1, unlike the column indexes of the readers, which start at 0.
SqlStatement& SqlStatement::Bind(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else {
    const auto& text = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text, since the bound value may be gone before the
    // statement is stepped.
    rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw SqliteError("cannot bind parameter of \"" + sql_ + "\": " + sqlite3_errmsg(db_));
  return *this;
}

bool SqlStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqliteError("\"" + sql_ + "\" failed: " + sqlite3_errmsg(db_));
}

std::int64_t SqlStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqlStatement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

// A NULL column reads as an empty text. The length is asked for after the text, when it is that of
// the converted UTF-8, and it keeps any embedded zero bytes.
std::string SqlStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

SqliteDatabase::SqliteDatabase(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle. It is closed here because the destructor does not
    // run when the constructor throws, and the message has to be copied before that.
    sqlite3_close(db_);
    throw SqliteError("cannot open the database " + path + ": " + message);
  }
  // A lock held by another connection is waited for up to 2000 ms before the call fails.
  sqlite3_busy_timeout(db_, 2000);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::ExecuteScript(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw SqliteError("SQL script failed: " + message);
  }
}

SqlStatement SqliteDatabase::Prepare(std::string_view sql, const std::vector<SqlValue>& values) {
  SqlStatement statement(db_, sql);
  for (std::size_t i = 0; i < values.size(); ++i) statement.Bind(static_cast<int>(i + 1), values[i]);
  return statement;
}

void SqliteDatabase::Run(std::string_view sql, const std::vector<SqlValue>& values) {
  auto statement = Prepare(sql, values);
  while (statement.Step()) {}
}

// IMMEDIATE takes the write lock at the start, so a conflict with another writer shows up here and
// not halfway through the work. Transactions do not nest: a second BEGIN on the same connection
// fails.
SqlTransaction::SqlTransaction(SqliteDatabase& db) : db_(db) { db_.ExecuteScript("BEGIN IMMEDIATE"); }

SqlTransaction::~SqlTransaction() {
  if (done_) return;
  try {
    db_.ExecuteScript("ROLLBACK");
  } catch (const SqliteError&) {
    // Nothing more to undo: the connection has already ended the transaction.
  }
}

void SqlTransaction::Commit() {
  db_.ExecuteScript("COMMIT");
  // Set after COMMIT has succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace devserver
