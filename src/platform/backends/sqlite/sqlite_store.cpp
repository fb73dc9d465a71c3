#include "src/platform/backends/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace gh {

namespace {

namespace fs = std::filesystem;

// The 'type' column holds the index of the value's alternative in StoredValue.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kTypeInt, StoredValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kTypeFloat, StoredValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kTypeString, StoredValue>, std::string>);

// 'value' has no declared type on purpose: no column affinity, so SQLite keeps each value in
// the storage class it was bound with (an INTEGER stays INTEGER, a REAL stays REAL).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

struct ColumnLayout {
  std::string_view name;
  std::string_view type;
  bool notNull;
  int primaryKey;
};
constexpr ColumnLayout kColumns[] = {
    {"key", "TEXT", true, 1},
    {"type", "INTEGER", true, 0},
    {"value", "", false, 0},
};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Leaves a cached statement ready for its next use, whatever path the caller returns by.
struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, and an empty string_view may carry one.
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* statement, int index, const StoredValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return sqlite3_bind_int(statement, index, *i);
  if (const auto* f = std::get_if<float>(&value)) {
    // SQLite turns a NaN into NULL anyway; binding NULL says so, and a read gives NaN back.
    if (std::isnan(*f)) return sqlite3_bind_null(statement, index);
    return sqlite3_bind_double(statement, index, static_cast<double>(*f));
  }
  return BindText(statement, index, std::get<std::string>(value));
}

// A row another program wrote may not match its type code; such a row reads as absent.
std::optional<StoredValue> DecodeRow(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 type = sqlite3_column_int64(row, 0);
  const int storage = sqlite3_column_type(row, 1);
  if (type == kTypeInt && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(row, 1);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return StoredValue(static_cast<std::int32_t>(v));
  }
  if (type == kTypeFloat && storage == SQLITE_NULL) {
    return StoredValue(std::numeric_limits<float>::quiet_NaN());
  }
  if (type == kTypeFloat && storage == SQLITE_FLOAT) {
    const double v = sqlite3_column_double(row, 1);
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return StoredValue(static_cast<float>(v));  // exact for every value a float was written as
  }
  if (type == kTypeString && storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    if (!text) return std::nullopt;  // out of memory
    return StoredValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1))));
  }
  return std::nullopt;
}

class SqliteStore final : public KeyValueStore {
 public:
  SqliteStore(DbHandle db, Statement find, Statement put, Statement clear, std::string fileName)
      : db_(std::move(db)),
        find_(std::move(find)),
        put_(std::move(put)),
        clear_(std::move(clear)),
        fileName_(std::move(fileName)) {}

  std::optional<StoredValue> Find(std::string_view key) const override {
    sqlite3_stmt* s = find_.get();
    ResetOnExit reset{s};
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return DecodeRow(s);
    if (rc != SQLITE_DONE) ReportFailure("read", key);
    return std::nullopt;
  }

  void Write(std::string_view key, const StoredValue& value) override {
    sqlite3_stmt* s = put_.get();
    ResetOnExit reset{s};
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (rc == SQLITE_OK) rc = BindValue(s, 3, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) ReportFailure("save", key);
  }

  void Visit(const std::function<void(std::string_view, const StoredValue&)>& visit) const override {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT type, value, key FROM prefs ORDER BY key", -1, &raw, nullptr) != SQLITE_OK) {
      ReportFailure("list", "*");
      return;
    }
    Statement all(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
      std::optional<StoredValue> value = DecodeRow(raw);
      if (key && value) visit(std::string_view(key, static_cast<std::size_t>(sqlite3_column_bytes(raw, 2))), *value);
    }
    if (rc != SQLITE_DONE) ReportFailure("list", "*");
  }

  void EraseAll() override {
    sqlite3_stmt* s = clear_.get();
    ResetOnExit reset{s};
    if (sqlite3_step(s) != SQLITE_DONE) {
      std::cerr << "store: could not clear " << fileName_ << ": " << sqlite3_errmsg(db_.get()) << '\n';
    }
  }

 private:
  // The interface has no error channel, so a failed read or write is at least never silent.
  void ReportFailure(const char* action, std::string_view key) const {
    std::cerr << "store: could not " << action << " key \"" << key << "\" in " << fileName_ << ": "
              << sqlite3_errmsg(db_.get()) << '\n';
  }

  DbHandle db_;  // declared first so it closes after the statements are finalized
  Statement find_;
  Statement put_;
  Statement clear_;
  std::string fileName_;
};

// Why a file could not be used decides what happens to it.
enum class Problem {
  kNone,
  kUnusable,     // corrupt, foreign or unopenable: move it aside and start afresh
  kUnavailable,  // locked, read-only, out of memory, I/O trouble: the file may be fine, leave it
};

struct Attempt {
  std::unique_ptr<KeyValueStore> store;
  Problem problem = Problem::kNone;
  std::string what;  // the problem, or a note about a store that opened with limits
};

Problem ClassifyError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
      return Problem::kUnavailable;
    default:
      return Problem::kUnusable;
  }
}

Attempt Failed(Problem problem, std::string what) { return {nullptr, problem, std::move(what)}; }

Attempt FailedWith(sqlite3* db, int rc) {
  return Failed(ClassifyError(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

Statement Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

// Runs a statement to completion; on success `firstText` holds column 0 of its first row.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  int rc = SQLITE_OK;
  Statement s = Prepare(db, sql, rc);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    if (first && firstText) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
      *firstText = text ? text : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Our file holds the prefs table and its key index, plus any statistics tables SQLite's own
// tools add. Anything else is not ours, and writing into it (through its triggers, say) is
// not safe. Empty is fine: a new file.
Attempt CheckLayout(sqlite3* db, bool& empty) {
  int rc = SQLITE_OK;
  Statement schema = Prepare(db, "SELECT type, name, tbl_name FROM sqlite_schema", rc);
  if (rc != SQLITE_OK) return FailedWith(db, rc);
  bool table = false;
  bool index = false;
  while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
    auto column = [&](int i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), i));
      return std::string_view(text ? text : "");
    };
    const std::string_view kind = column(0), name = column(1), of = column(2);
    if (kind == "table" && name == "prefs" && of == "prefs") {
      table = true;
    } else if (kind == "index" && name == "sqlite_autoindex_prefs_1" && of == "prefs") {
      index = true;
    } else if (!(kind == "table" && name.starts_with("sqlite_stat") && of == name)) {
      return Failed(Problem::kUnusable,
                    "wrong table layout: holds " + std::string(kind) + " \"" + std::string(name) + "\"");
    }
  }
  if (rc != SQLITE_DONE) return FailedWith(db, rc);
  empty = !table && !index;
  if (empty) return {};
  if (!table) return Failed(Problem::kUnusable, "wrong table layout: no prefs table");

  Statement columns = Prepare(db, "PRAGMA table_info(prefs)", rc);
  if (rc != SQLITE_OK) return FailedWith(db, rc);
  std::size_t count = 0;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    // table_info rows: cid, name, type, notnull, dflt_value, pk
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 2));
    const bool matches = count < std::size(kColumns) && name && type &&
                         kColumns[count].name == name && kColumns[count].type == type &&
                         kColumns[count].notNull == (sqlite3_column_int(columns.get(), 3) != 0) &&
                         kColumns[count].primaryKey == sqlite3_column_int(columns.get(), 5);
    if (!matches) return Failed(Problem::kUnusable, "wrong table layout: unexpected columns in prefs");
    ++count;
  }
  if (rc != SQLITE_DONE) return FailedWith(db, rc);
  if (count != std::size(kColumns)) {
    return Failed(Problem::kUnusable, "wrong table layout: unexpected columns in prefs");
  }
  if (!index) return Failed(Problem::kUnusable, "wrong table layout: prefs has no key index");
  return {};
}

Attempt TryOpen(const fs::path& file) {
  const std::u8string path8 = file.u8string();
  const auto* path = reinterpret_cast<const char*>(path8.c_str());
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);  // a failed open still allocates a handle that must be closed
  if (rc != SQLITE_OK) return FailedWith(db.get(), rc);

  // The file comes from disk and may be anything: no schema code (triggers, views) may run
  // functions with side effects, and damaged records are caught early.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Until the file passes the checks, closing must not fold the write-ahead log into it (nor
  // delete the log): a rejected file is kept aside exactly as it was found.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), 1000);
  if ((rc = Run(db.get(), "PRAGMA cell_size_check=ON")) != SQLITE_OK) return FailedWith(db.get(), rc);

  // The first read of the file: "not a database" shows up here as well.
  std::string integrity;
  if ((rc = Run(db.get(), "PRAGMA integrity_check", &integrity)) != SQLITE_OK) {
    return FailedWith(db.get(), rc);
  }
  if (integrity != "ok") return Failed(Problem::kUnusable, "failed integrity check: " + integrity);

  bool empty = false;
  if (Attempt layout = CheckLayout(db.get(), empty); layout.problem != Problem::kNone) return layout;

  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // Each Put is its own transaction, committed to disk before it returns. A file system
  // without WAL support leaves the rollback journal, which is as durable with FULL.
  Run(db.get(), "PRAGMA journal_mode=WAL");
  if ((rc = Run(db.get(), "PRAGMA synchronous=FULL")) != SQLITE_OK) return FailedWith(db.get(), rc);
  if (empty && (rc = Run(db.get(), kCreateTable)) != SQLITE_OK) return FailedWith(db.get(), rc);

  Statement find = Prepare(db.get(), "SELECT type, value FROM prefs WHERE key = ?1", rc);
  if (rc != SQLITE_OK) return FailedWith(db.get(), rc);
  Statement put = Prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", rc);
  if (rc != SQLITE_OK) return FailedWith(db.get(), rc);
  Statement clear = Prepare(db.get(), "DELETE FROM prefs", rc);
  if (rc != SQLITE_OK) return FailedWith(db.get(), rc);

  Attempt opened;
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    opened.what = file.string() + " is read-only: changes will not be saved";
  }
  opened.store = std::make_unique<SqliteStore>(std::move(db), std::move(find), std::move(put),
                                               std::move(clear), file.string());
  return opened;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += std::string(suffix);
  return p;
}

// A journal left next to the file belongs to it: left behind, SQLite would replay it into
// the new store. So it moves along, under the name SQLite looks for beside the kept file.
constexpr std::string_view kCompanions[] = {"-wal", "-journal", "-shm"};

struct MoveResult {
  fs::path aside;     // set once the file itself has moved
  std::string error;  // empty when the file and its companions all moved
};

bool Taken(const fs::path& p, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(p, ec);
  if (status.type() == fs::file_type::none) error = "cannot examine " + p.string() + ": " + ec.message();
  return status.type() != fs::file_type::not_found;
}

MoveResult MoveAside(const fs::path& file) {
  MoveResult result;
  fs::path aside;
  for (int n = 1; aside.empty(); ++n) {
    const fs::path candidate = WithSuffix(file, ".corrupt-" + std::to_string(n));
    bool taken = Taken(candidate, result.error);
    for (std::string_view companion : kCompanions) {
      taken = Taken(WithSuffix(candidate, companion), result.error) || taken;
    }
    if (!result.error.empty()) return result;
    if (!taken) aside = candidate;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    result.error = "cannot rename it to " + aside.string() + ": " + ec.message();
    return result;
  }
  result.aside = aside;
  for (std::string_view companion : kCompanions) {
    const fs::path from = WithSuffix(file, companion);
    if (!Taken(from, result.error)) continue;
    fs::rename(from, WithSuffix(aside, companion), ec);
    if (ec) result.error = "cannot move " + from.string() + " along: " + ec.message();
    if (!result.error.empty()) return result;
  }
  return result;
}

StoreOpenResult InMemory(std::string error, fs::path keptAside = {}) {
  return {MakeMemoryStore(), std::move(error) + "; values are kept in memory only and will not be saved",
          std::move(keptAside)};
}

}  // namespace

StoreOpenResult OpenSqliteStore(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = file.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return InMemory("cannot create the folder " + folder.string() + ": " + ec.message());
  }
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::none) {
    return InMemory("cannot examine " + file.string() + ": " + ec.message());
  }
  const bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    return InMemory(file.string() + " is not a regular file; left as it is");
  }

  Attempt first = TryOpen(file);
  if (first.store) return {std::move(first.store), std::move(first.what), {}};
  if (!existed) return InMemory("cannot create " + file.string() + ": " + first.what);
  if (first.problem == Problem::kUnavailable) {
    return InMemory("cannot use " + file.string() + " (" + first.what + "); left as it is");
  }

  const std::string unusable = "store file " + file.string() + " was unusable (" + first.what + ")";
  MoveResult moved = MoveAside(file);
  if (!moved.error.empty()) {
    const std::string where = moved.aside.empty() ? "" : ", moved to " + moved.aside.string();
    return InMemory(unusable + " and could not be moved aside: " + moved.error + where,
                    std::move(moved.aside));
  }
  std::string error = unusable + "; kept aside as " + moved.aside.string();
  Attempt fresh = TryOpen(file);
  if (!fresh.store) {
    return InMemory(error + "; a new file could not be created: " + fresh.what, std::move(moved.aside));
  }
  if (!fresh.what.empty()) error += "; " + fresh.what;
  return {std::move(fresh.store), std::move(error), std::move(moved.aside)};
}

}  // namespace gh
