#include "src/platform/backends/sqlite/sqlite_store.h"

#include <sqlite3.h>
#include <unistd.h>  // access

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>  // mkdtemp
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "src/platform/backends/sqlite/write_ahead_log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gh {

namespace {

namespace fs = std::filesystem;

// In the browser the data folder is held in memory over the browser's own storage; the page
// copies it out after each change (its ghPersist coalesces calls that come while one runs), so
// a reload keeps what was written.
void Persist() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.ghPersist) Module.ghPersist(); });
#endif
}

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

// A store's rows, for carrying its values over into another store.
using Entries = std::vector<std::pair<std::string, StoredValue>>;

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
    if (Store(key, value) != SQLITE_DONE) ReportFailure("save", key);
    Persist();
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

  // Stores every entry in one transaction: all of them, or (returning false) none.
  bool PutAll(const Entries& entries) {
    if (Run(db_.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    for (const auto& [key, value] : entries) {
      if (Store(key, value) != SQLITE_DONE) {
        Run(db_.get(), "ROLLBACK");
        return false;
      }
    }
    if (Run(db_.get(), "COMMIT") == SQLITE_OK) {
      Persist();
      return true;
    }
    Run(db_.get(), "ROLLBACK");
    return false;
  }

  const char* LastError() const { return sqlite3_errmsg(db_.get()); }

  void EraseAll() override {
    sqlite3_stmt* s = clear_.get();
    ResetOnExit reset{s};
    if (sqlite3_step(s) != SQLITE_DONE) {
      std::cerr << "store: could not clear " << fileName_ << ": " << sqlite3_errmsg(db_.get()) << '\n';
    }
    Persist();
  }

 private:
  int Store(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* s = put_.get();
    ResetOnExit reset{s};
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (rc == SQLITE_OK) rc = BindValue(s, 3, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc;
  }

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
  DbHandle db;         // a file that passed the checks, not yet made a store
  bool empty = false;  // that file holds no table yet
  std::unique_ptr<SqliteStore> store;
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

Attempt Failed(Problem problem, std::string what) {
  Attempt failed;
  failed.problem = problem;
  failed.what = std::move(what);
  return failed;
}

Attempt FailedWith(sqlite3* db, int rc) {
  return Failed(ClassifyError(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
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

// How a file is opened: to be the store, or only to be read, as a file nobody changes
// meanwhile (which takes no lock and needs no shared-memory file beside it).
enum class Access { kReadWrite, kUnchanging };

// Percent-escapes a path for an SQLite URI.
std::string UriOf(const fs::path& file) {
  const std::u8string path8 = file.u8string();
  std::string uri = "file:";
  for (const char8_t c8 : path8) {
    const auto c = static_cast<unsigned char>(c8);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return uri;
}

// Opens the file and checks it (integrity, table layout) without writing to it.
Attempt OpenChecked(const fs::path& file, Access access) {
  const std::u8string path8 = file.u8string();
  std::string path(reinterpret_cast<const char*>(path8.c_str()));
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access == Access::kUnchanging) {
    path = UriOf(file) + "?immutable=1";
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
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
  Attempt checked = CheckLayout(db.get(), empty);
  if (checked.problem == Problem::kNone) {
    checked.db = std::move(db);
    checked.empty = empty;
  }
  return checked;
}

// Makes a checked file the store.
Attempt MakeStore(Attempt checked, const fs::path& file) {
  sqlite3* db = checked.db.get();
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // Each Put is its own transaction, committed to disk before it returns. A file system
  // without WAL support leaves the rollback journal, which is as durable with FULL.
  Run(db, "PRAGMA journal_mode=WAL");
  int rc = SQLITE_OK;
  if ((rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return FailedWith(db, rc);
  if (checked.empty && (rc = Run(db, kCreateTable)) != SQLITE_OK) return FailedWith(db, rc);

  Statement find = Prepare(db, "SELECT type, value FROM prefs WHERE key = ?1", rc);
  if (rc != SQLITE_OK) return FailedWith(db, rc);
  Statement put = Prepare(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", rc);
  if (rc != SQLITE_OK) return FailedWith(db, rc);
  Statement clear = Prepare(db, "DELETE FROM prefs", rc);
  if (rc != SQLITE_OK) return FailedWith(db, rc);

  Attempt made;
  made.store = std::make_unique<SqliteStore>(std::move(checked.db), std::move(find), std::move(put),
                                             std::move(clear), file.string());
  return made;
}

// Opens (or creates) the file as the store.
Attempt TryOpen(const fs::path& file) {
  Attempt checked = OpenChecked(file, Access::kReadWrite);
  if (!checked.db) return checked;
  return MakeStore(std::move(checked), file);
}

// Every row of a checked file that decodes; "" or what stopped the reading early.
std::string ReadAll(const Attempt& checked, Entries& entries) {
  if (checked.empty) return {};
  sqlite3* db = checked.db.get();
  int rc = SQLITE_OK;
  Statement rows = Prepare(db, "SELECT type, value, key FROM prefs", rc);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    std::optional<StoredValue> value = DecodeRow(rows.get());
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
    if (!value || !key) continue;
    entries.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 2))),
                         std::move(*value));
  }
  return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

// Whether another connection has the file open: in WAL mode each holds a shared lock on the
// file for as long as it is open, which a reader in exclusive locking mode waits for in vain.
bool OpenElsewhere(const fs::path& file) {
  const std::u8string path8 = file.u8string();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(reinterpret_cast<const char*>(path8.c_str()), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return false;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // the log stays as found
  sqlite3_busy_timeout(db.get(), 1000);
  Run(db.get(), "PRAGMA locking_mode=EXCLUSIVE");
  return (Run(db.get(), "SELECT count(*) FROM sqlite_schema") & 0xff) == SQLITE_BUSY;
}

// Whether this process may change the store's files: write the file and create the log and
// lock files beside it. Permissions and read-only mounts say no (to root, only the mount).
bool MayWrite(const fs::path& folder, const fs::path& file) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  return access(dir.c_str(), W_OK | X_OK) == 0 && access(file.c_str(), W_OK) == 0;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += std::string(suffix);
  return p;
}

// A journal left next to the file belongs to it: left behind, SQLite would replay it into
// the new store. So it moves along, under the name SQLite looks for beside the kept file.
constexpr std::string_view kCompanions[] = {"-wal", "-journal", "-shm"};

// Where a companion goes when `file` is kept aside as `aside`, number `number`. A damaged log
// goes under a name SQLite never opens by itself ("prefs.db-wal.corrupt-1"), so that opening
// the kept file with a tool cannot fold the log's readable part in and delete the rest.
fs::path CompanionAside(const fs::path& file, const fs::path& aside, const std::string& number,
                        std::string_view companion, bool logApart) {
  return logApart ? WithSuffix(WithSuffix(file, companion), number) : WithSuffix(aside, companion);
}

struct MoveResult {
  fs::path aside;     // set once the file itself has moved
  fs::path log;       // where its write-ahead log went, if it had one
  std::string error;  // empty when the file and its companions all moved
};

bool Taken(const fs::path& p, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(p, ec);
  if (status.type() == fs::file_type::none) error = "cannot examine " + p.string() + ": " + ec.message();
  return status.type() != fs::file_type::not_found;
}

MoveResult MoveAside(const fs::path& file, bool logApart) {
  MoveResult result;
  fs::path aside;
  std::string number;
  for (int n = 1; aside.empty(); ++n) {
    number = ".corrupt-" + std::to_string(n);
    const fs::path candidate = WithSuffix(file, number);
    bool taken = Taken(candidate, result.error);
    for (std::string_view companion : kCompanions) {
      taken = Taken(CompanionAside(file, candidate, number, companion, logApart), result.error) || taken;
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
    const fs::path to = CompanionAside(file, aside, number, companion, logApart);
    fs::rename(from, to, ec);
    if (ec) result.error = "cannot move " + from.string() + " along: " + ec.message();
    if (!result.error.empty()) return result;
    if (companion == "-wal") result.log = to;
  }
  return result;
}

// A store in memory, holding `values`, for a session whose changes cannot be saved.
StoreOpenResult InMemory(std::string error, fs::path keptAside = {}, const Entries& values = {}) {
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  for (const auto& [key, value] : values) store->Put(key, value);
  return {std::move(store), std::move(error) + "; changes are kept in memory only and will not be saved",
          std::move(keptAside)};
}

// The values of a checked file, in memory, for a session that may not change the file.
StoreOpenResult InMemoryCopy(const Attempt& checked, std::string what) {
  Entries values;
  const std::string unread = ReadAll(checked, values);
  if (!unread.empty()) what += " (reading it stopped early: " + unread + ")";
  return InMemory(std::move(what), {}, values);
}

// Which of the file's companions were there before SQLite opened it.
using Companions = std::array<bool, std::size(kCompanions)>;

Companions CompanionsOf(const fs::path& file) {
  Companions there{};
  std::string ignored;
  for (std::size_t i = 0; i < there.size(); ++i) there[i] = Taken(WithSuffix(file, kCompanions[i]), ignored);
  return there;
}

// Removes what SQLite made beside the file only for reading it (a shared-memory index, an
// empty log), so that a kept file comes with what was found beside it and nothing else.
void RemoveMadeForReading(const fs::path& file, const Companions& before) {
  const Companions now = CompanionsOf(file);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const fs::path companion = WithSuffix(file, kCompanions[i]);
    std::error_code ec;
    if (now[i] && !before[i] && (kCompanions[i] == "-shm" || fs::file_size(companion, ec) == 0)) {
      fs::remove(companion, ec);
    }
  }
}

// Moves `file` aside (never deleting it) and puts a new store in its place, holding `values`.
// `before` says which companions were there before the file was opened.
StoreOpenResult KeepAsideAndReplace(const fs::path& file, const Companions& before, const std::string& problem,
                                    const Entries& values, bool logApart) {
  RemoveMadeForReading(file, before);
  MoveResult moved = MoveAside(file, logApart);
  if (!moved.error.empty()) {
    const std::string where = moved.aside.empty() ? "" : ", moved to " + moved.aside.string();
    return InMemory(problem + " and could not be moved aside: " + moved.error + where, std::move(moved.aside),
                    values);
  }
  std::string error = problem + "; kept aside as " + moved.aside.string();
  if (logApart && !moved.log.empty()) error += " and " + moved.log.string();
  Attempt fresh = TryOpen(file);
  if (!fresh.store) {
    return InMemory(error + "; a new file could not be created: " + fresh.what, std::move(moved.aside), values);
  }
  if (!values.empty()) {
    if (!fresh.store->PutAll(values)) {
      error += "; its values could not be carried over: " + std::string(fresh.store->LastError());
      return InMemory(std::move(error), std::move(moved.aside), values);
    }
    error += "; its " + std::to_string(values.size()) + " values are carried over into a new file";
  }
  return {std::move(fresh.store), std::move(error), std::move(moved.aside)};
}

std::string Unusable(const fs::path& file, const std::string& what) {
  return "store file " + file.string() + " was unusable (" + what + ")";
}

bool HoldsData(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  return !ec && size > 0;
}

// A private folder with copies of a store's files, removed with it.
class PrivateCopy {
 public:
  PrivateCopy() = default;
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  ~PrivateCopy() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  // Copies the file and its journals; returns the copy, or "" with `error` set.
  fs::path Make(const fs::path& file, std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "grinhouse-store-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      error = "cannot create a private folder to read it in";
      return {};
    }
    folder_ = pattern;
    const fs::path copy = folder_ / "prefs.db";
    for (std::string_view suffix : {"", "-wal", "-journal"}) {
      const fs::path from = WithSuffix(file, suffix);
      if (!suffix.empty() && !fs::exists(from, ec)) continue;
      const fs::path to = WithSuffix(copy, suffix);
      if (!fs::copy_file(from, to, ec) ||
          (fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec), ec)) {
        error = "cannot copy " + from.string() + " to read it: " + ec.message();
        return {};
      }
    }
    return copy;
  }

 private:
  fs::path folder_;
};

// A store this process may not write (a read-only file, folder or mount) is read for the
// session, whose changes stay in memory; nothing beside it is created or changed.
StoreOpenResult OpenUnwritable(const fs::path& file, const Companions& before, const std::string& logDamage) {
  // Without a journal beside it the file is as it was last closed, and is read as a file
  // nobody changes: that needs nothing created beside it. A journal has to be replayed, which
  // SQLite does only where it may create files: in a private copy.
  const bool journal = HoldsData(WithSuffix(file, "-wal")) || HoldsData(WithSuffix(file, "-journal"));
  PrivateCopy copy;
  fs::path source = file;
  if (journal) {
    std::string error;
    source = copy.Make(file, error);
    if (source.empty()) return InMemory(file.string() + " cannot be written here and " + error + "; left as it is");
  }
  Attempt checked = OpenChecked(source, journal ? Access::kReadWrite : Access::kUnchanging);
  if (checked.db) {
    std::string what = file.string() + " cannot be written here (a read-only file or folder)";
    if (!logDamage.empty()) what += "; its write-ahead log is damaged: " + logDamage;
    return InMemoryCopy(checked, what + "; its saved values are shown");
  }
  if (checked.problem == Problem::kUnavailable) {
    return InMemory("cannot use " + file.string() + " (" + checked.what + "); left as it is");
  }
  return KeepAsideAndReplace(file, before, Unusable(file, checked.what), {}, false);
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
  // Looked at before SQLite replays the log (and, on closing, deletes it).
  const std::string logDamage = existed ? WriteAheadLogDamage(WithSuffix(file, "-wal")) : "";
  const Companions before = CompanionsOf(file);
  if (existed && !MayWrite(folder, file)) return OpenUnwritable(file, before, logDamage);

  Attempt first = OpenChecked(file, Access::kReadWrite);
  if (first.db) {
    // A file SQLite will not write (its header asks for a newer writer) could keep none of the
    // session's changes, and one with a damaged log has lost some: either is kept aside like
    // a corrupt file, and what can still be read carries over into the new one.
    std::string problem;
    if (sqlite3_db_readonly(first.db.get(), "main") == 1) {
      problem = "cannot be written (SQLite opens it read-only)";
    }
    if (!logDamage.empty()) {
      problem += (problem.empty() ? "" : " and ") + ("has a damaged write-ahead log: " + logDamage);
    }
    if (!problem.empty()) {
      Entries values;
      problem = "store file " + file.string() + " " + problem;
      if (const std::string unread = ReadAll(first, values); !unread.empty()) {
        problem += " (reading it stopped early: " + unread + ")";
      }
      first.db.reset();
      // Moved away under another copy of the game, the file would take that copy's changes.
      if (OpenElsewhere(file)) {
        return InMemory(problem + "; it is open in another program, so it is left as it is", {}, values);
      }
      return KeepAsideAndReplace(file, before, problem, values, !logDamage.empty());
    }
    // Another program holding the write lock past the busy timeout (a second copy of the
    // game, a backup tool) would fail every Put. The file is fine: it is left as it is.
    if (const int rc = Run(first.db.get(), "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
      const bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
      const std::string why = locked ? " is locked by another program"
                                     : " cannot be written (" + std::string(sqlite3_errmsg(first.db.get())) + ")";
      return InMemoryCopy(first, file.string() + why + "; its saved values are shown and the file is left as it is");
    }
    Run(first.db.get(), "ROLLBACK");
    first = MakeStore(std::move(first), file);
    if (first.store) return {std::move(first.store), {}, {}};
  }
  if (!existed) return InMemory("cannot create " + file.string() + ": " + first.what);
  if (first.problem == Problem::kUnavailable) {
    return InMemory("cannot use " + file.string() + " (" + first.what + "); left as it is");
  }
  return KeepAsideAndReplace(file, before, Unusable(file, first.what), {}, false);
}

}  // namespace gh
