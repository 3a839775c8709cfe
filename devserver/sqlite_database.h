// A thin owner of one SQLite connection: statements are prepared and their parameters bound, never
// spliced into the SQL text, and every failure comes back as a SqliteError naming the statement.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace devserver {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One bound value: null, integer, real or text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// A prepared statement; Step() walks its rows, the column readers read the current one.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, std::string_view sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;
  SqlStatement(SqlStatement&& other) noexcept
      : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), sql_(std::move(other.sql_)) {}
  SqlStatement& operator=(SqlStatement&&) = delete;

  SqlStatement& Bind(int index, const SqlValue& value);
  // True while a row is ready; false once the statement has run to its end.
  bool Step();
  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

class SqliteDatabase {
 public:
  // Opens (creating when missing) the database file.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs fixed SQL text (schema, transactions); never text built from input.
  void ExecuteScript(const char* sql);
  // Prepares, binds the values in order (from 1) and runs a statement that returns no rows.
  void Run(std::string_view sql, const std::vector<SqlValue>& values = {});
  SqlStatement Prepare(std::string_view sql, const std::vector<SqlValue>& values = {});
  int Changes() const { return sqlite3_changes(db_); }
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

 private:
  sqlite3* db_ = nullptr;
};

// Holds a write transaction; commits on Commit(), rolls back when left without it.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqliteDatabase& db);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void Commit();

 private:
  SqliteDatabase& db_;
  bool done_ = false;
};

}  // namespace devserver
