#include "src/platform/store.h"

#include <grp.h>  // setgroups
#include <gtest/gtest.h>
#include <signal.h>  // kill
#include <sqlite3.h>
#include <stdlib.h>  // mkdtemp
#include <sys/wait.h>
#include <unistd.h>  // geteuid, fork, pipe, setuid

#include <cstdio>
#include <map>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/platform/backends/sqlite/sqlite_store.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder per test, removed afterwards even when a test made parts of it read-only.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "gh_store_XXXXXX").string();
    // mkdtemp writes the generated name over the X characters, so it needs the string's own
    // writable buffer. It returns null on failure.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Uses the overloads with an error code throughout, because an exception leaving a destructor
  // would end the test program.
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec)) {
      // The rights are added to a folder before the iterator moves on and descends into it, so a
      // locked folder can be walked and then emptied.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  // Two objects with the same path would both remove the folder, the first while the other was
  // still using it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened gives an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the previous content. The explicit length keeps NUL bytes, which the binary test files
// contain.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RunningAsRoot() { return geteuid() == 0; }

// Runs `body` with file permissions in force. Root ignores them, so as root the body runs in a
// child process that has become an ordinary user (owning `dir`); a failure there fails the test.
void WithPermissionsEnforced(const fs::path& dir, const std::function<void()>& body) {
  if (!RunningAsRoot()) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr int kCannotDrop = 77;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kCannotDrop);
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the run as an ordinary user failed (its messages are above), status " << status;
}

// The folder's files and their bytes.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return contents;
}

// Equal as stored: floats bit for bit (so -0 differs from 0), any NaN matches any NaN.
bool SameValue(const StoredValue& a, const StoredValue& b) {
  // Different types are never equal, so an int 1 does not match a float 1.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    // Handled first because NaN is unequal to itself and has many bit patterns. If just one side
    // is NaN, the values differ.
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    // Comparing with == would accept 0 for -0, although the sign bit was lost.
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
  }
  return a == b;
}

// Gives the length of a string rather than its text, so the value of 100,000 characters does not
// flood a failure message.
std::string Describe(const StoredValue& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) return "float " + std::to_string(*f);
  return "string of " + std::to_string(std::get<std::string>(v).size()) + " bytes";
}

struct StoredCase {
  std::string key;
  StoredValue value;
};

// Every key is distinct, so all cases can live in one store at once: writing one must not
// disturb another (keys that differ only by case, a trailing byte or an embedded NUL included).
const std::vector<StoredCase>& StoredCases() {
  // Built once and returned by reference. A literal holding a NUL needs the s suffix, otherwise
  // the text would be cut there and "key\0suffix" would become a second "key".
  static const std::vector<StoredCase> cases = {
      {"zero", std::int32_t{0}},
      {"one", std::int32_t{1}},
      {"minus one", std::int32_t{-1}},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"float zero", 0.0f},
      {"float negative zero", -0.0f},
      {"float half", 1.5f},
      {"float negative", -273.15f},
      {"float tenth", 0.1f},  // not exact as a double: must come back as this very float
      {"float third", 1.0f / 3.0f},
      {"float max", FLT_MAX},
      {"float lowest", -FLT_MAX},
      {"float smallest normal", FLT_MIN},
      {"float denormal", std::numeric_limits<float>::denorm_min()},
      {"float infinity", std::numeric_limits<float>::infinity()},
      {"float minus infinity", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"empty string", ""s},
      {"plain string", "Banner shown"s},
      {"unicode string", "Grüße, 日本語, 🎪"s},
      {"string with NUL", "a\0b"s},
      {"string with quotes", "it's \"quoted\"; -- not a comment"s},
      {"long string", std::string(100'000, 'x')},
      {"a'; DROP TABLE prefs; --", std::int32_t{7}},
      {"\"; DELETE FROM prefs; --", "still here"s},
      {"?1", 2.5f},
      {"", std::int32_t{42}},  // the empty key is a key like any other
      {"Key", std::int32_t{1}},
      {"key", std::int32_t{2}},
      {"key ", std::int32_t{3}},
      {"key\0suffix"s, std::int32_t{4}},
      {"clé_ünïcødé_鍵", "value"s},
  };
  return cases;
}

// Writes the whole list before anything is read, so that one key overwriting another is noticed.
void WriteAll(KeyValueStore& store) {
  for (const StoredCase& c : StoredCases()) store.Put(c.key, c.value);
}

void ExpectAll(const KeyValueStore& store) {
  for (const StoredCase& c : StoredCases()) {
    SCOPED_TRACE("key \"" + c.key + "\", " + Describe(c.value));
    const std::optional<StoredValue> found = store.Find(c.key);
    // Leaves this helper on failure, which protects the dereference below but also skips the
    // remaining cases.
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(SameValue(*found, c.value)) << "read back " << Describe(*found);
    EXPECT_TRUE(store.HasKey(c.key));
    // The typed read of the stored type gives the value; the other two give the fallback.
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      // None of the fallbacks used here (99, 9.5 and "fallback") occurs among the stored values,
      // so a fallback cannot be mistaken for a real read.
      EXPECT_EQ(store.GetInt(c.key, 99), *i);
    } else {
      EXPECT_EQ(store.GetInt(c.key, 99), 99);
    }
    if (const auto* f = std::get_if<float>(&c.value)) {
      // A plain comparison would fail for the stored NaN and would miss a lost sign on zero.
      EXPECT_TRUE(SameValue(store.GetFloat(c.key, 9.5f), *f));
    } else {
      EXPECT_EQ(store.GetFloat(c.key, 9.5f), 9.5f);
    }
    if (const auto* s = std::get_if<std::string>(&c.value)) {
      EXPECT_EQ(store.GetString(c.key, "fallback"), *s);
    } else {
      EXPECT_EQ(store.GetString(c.key, "fallback"), "fallback");
    }
  }
}

// ---- Both backends -------------------------------------------------------------------------

struct Backend {
  // Becomes part of the test names, so it must be unique and free of spaces.
  const char* name;
  // Opens a new store in the given folder. The memory backend ignores the folder.
  std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> open;
};

// GoogleTest finds this function by its name and uses it to print the parameter. Without it, the
// report would show raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// For files that must open without any complaint. The check is not fatal, so the store is returned
// even when an error was reported.
std::unique_ptr<KeyValueStore> OpenCleanSqlite(const fs::path& file) {
  StoreOpenResult opened = OpenSqliteStore(file);
  EXPECT_EQ(opened.error, "");
  // A member of a local object is not moved implicitly, and a unique_ptr cannot be copied.
  return std::move(opened.store);
}

const Backend kBackends[] = {
    {"Memory", [](const fs::path&) { return MakeMemoryStore(); }},
    {"Sqlite", [](const fs::path& folder) { return OpenCleanSqlite(folder / "prefs.db"); }},
};

class StoreTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = GetParam().open(dir_.path());
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the pointer
    // unchecked.
    ASSERT_NE(store_, nullptr);
  }
  // Declared before the store, so it is destroyed after it: the database is closed before its
  // folder is removed.
  TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<Backend>& param) { return param.param.name; });

TEST_P(StoreTest, AbsentKeyGivesTheFallback) {
  EXPECT_FALSE(store_->Find("missing").has_value());
  EXPECT_FALSE(store_->HasKey("missing"));
  EXPECT_EQ(store_->GetInt("missing"), 0);
  EXPECT_EQ(store_->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store_->GetString("missing"), "");
  EXPECT_EQ(store_->GetInt("missing", -5), -5);
  EXPECT_EQ(store_->GetFloat("missing", 0.25f), 0.25f);
  EXPECT_EQ(store_->GetString("missing", "none"), "none");
  // A key that only starts like a stored one is absent too.
  store_->SetInt("level", 3);
  EXPECT_FALSE(store_->HasKey("lev"));
  EXPECT_FALSE(store_->HasKey("level2"));
}

TEST_P(StoreTest, EveryValueReadsBackAsWritten) {
  WriteAll(*store_);
  ExpectAll(*store_);
}

TEST_P(StoreTest, TypedSettersStoreTheirType) {
  store_->SetInt("i", -12);
  store_->SetFloat("f", 0.75f);
  store_->SetString("s", "text");
  EXPECT_TRUE(SameValue(*store_->Find("i"), std::int32_t{-12}));
  EXPECT_TRUE(SameValue(*store_->Find("f"), 0.75f));
  EXPECT_TRUE(SameValue(*store_->Find("s"), "text"s));
}

TEST_P(StoreTest, DefaultViewIsTheEmptyString) {
  // A default-constructed string_view has no data pointer at all.
  store_->SetInt(std::string_view{}, 5);
  EXPECT_EQ(store_->GetInt(""), 5);
  // An empty value must still count as stored. Reading "fallback" here would mean the key had been
  // treated as absent.
  store_->SetString("name", std::string_view{});
  EXPECT_TRUE(store_->HasKey("name"));
  EXPECT_EQ(store_->GetString("name", "fallback"), "");
}

TEST_P(StoreTest, OverwriteReplacesValueAndType) {
  // Three types give nine pairs of before and after, including a type followed by itself.
  const StoredValue samples[] = {std::int32_t{5}, 2.5f, "five"s};
  for (const StoredValue& before : samples) {
    for (const StoredValue& after : samples) {
      SCOPED_TRACE(Describe(before) + " then " + Describe(after));
      store_->Put("k", before);
      store_->Put("k", after);
      ASSERT_TRUE(store_->HasKey("k"));
      EXPECT_TRUE(SameValue(*store_->Find("k"), after));
      // The old value must be gone as well: after 5 is replaced by 2.5, the int read gives its
      // fallback of -1, not 5.
      EXPECT_EQ(store_->GetInt("k", -1), std::holds_alternative<std::int32_t>(after) ? 5 : -1);
      EXPECT_EQ(store_->GetFloat("k", -1.0f), std::holds_alternative<float>(after) ? 2.5f : -1.0f);
      EXPECT_EQ(store_->GetString("k", "no"), std::holds_alternative<std::string>(after) ? "five" : "no");
    }
  }
  // The loop repeats equal values when the type stays the same, so a new value of the same type is
  // checked here.
  store_->SetInt("k", 1);
  store_->SetInt("k", 2);
  EXPECT_EQ(store_->GetInt("k"), 2);
}

TEST_P(StoreTest, ClearEmptiesTheStoreAndLeavesItUsable) {
  // Also makes sure that clearing does not depend on anything having been written before.
  store_->Clear();  // clearing an empty store is fine
  WriteAll(*store_);
  store_->Clear();
  for (const StoredCase& c : StoredCases()) {
    EXPECT_FALSE(store_->HasKey(c.key)) << c.key;
  }
  EXPECT_EQ(store_->GetInt("int max", 8), 8);
  store_->SetString("after clear", "kept");
  EXPECT_EQ(store_->GetString("after clear"), "kept");
}

// A recording keeps the store as its run began: every key, in key order, as it was stored.
TEST_P(StoreTest, VisitListsEveryKeyInOrderWithItsValue) {
  WriteAll(*store_);
  std::vector<StoredCase> listed;
  store_->Visit([&](std::string_view key, const StoredValue& v) { listed.push_back({std::string(key), v}); });
  std::vector<StoredCase> expected = StoredCases();
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  ASSERT_EQ(listed.size(), expected.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE("key \"" + expected[i].key + "\"");
    EXPECT_EQ(listed[i].key, expected[i].key);
    EXPECT_TRUE(SameValue(listed[i].value, expected[i].value)) << Describe(listed[i].value);
  }
  store_->Clear();
  int after = 0;
  store_->Visit([&](std::string_view, const StoredValue&) { ++after; });
  EXPECT_EQ(after, 0);
}

// Readers that show stored values re-read them only when this count moves: every write and
// clear moves it, reads do not.
TEST_P(StoreTest, WritesAreCountedAndReadsAreNot) {
  const std::uint64_t start = store_->writes();
  store_->SetInt("coins", 5);
  store_->SetFloat("volume", 0.5f);
  store_->SetString("name", "x");
  EXPECT_EQ(store_->writes(), start + 3);
  (void)store_->GetInt("coins");
  (void)store_->HasKey("name");
  EXPECT_EQ(store_->writes(), start + 3);
  store_->Clear();
  EXPECT_EQ(store_->writes(), start + 4);
}

// ---- SQLite file handling ------------------------------------------------------------------

class SqliteStoreTest : public testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "prefs.db"; }
  // The name under which a damaged file is kept, for example prefs.db.corrupt-1. The numbers start
  // at 1.
  fs::path Aside(int n) const { return dir_.path() / ("prefs.db.corrupt-" + std::to_string(n)); }

  // Opening a file that was just kept aside: the new store is empty and its writes last.
  void ExpectFreshUsableStore(StoreOpenResult& opened) {
    ASSERT_NE(opened.store, nullptr);
    // One key comes from the shared list and the other from the small tests, so contents carried
    // over from either would show.
    EXPECT_FALSE(opened.store->HasKey("zero"));
    EXPECT_FALSE(opened.store->HasKey("level"));
    opened.store->SetInt("level", 4);
    // Closes the database, so the value read next has to come from the file.
    opened.store.reset();
    StoreOpenResult again = OpenSqliteStore(File());
    // The second opening must find nothing wrong, which shows that the replacement is a proper
    // store and not one held in memory.
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.store->GetInt("level"), 4);
  }

  TempDir dir_;
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
  // The temporary store is destroyed at the end of this statement, which closes the file.
  OpenCleanSqlite(File())->SetInt("discarded", 1);  // closed at once
  {
    auto store = OpenCleanSqlite(File());
    EXPECT_EQ(store->GetInt("discarded"), 1);
    store->Clear();
    WriteAll(*store);
    store->SetFloat("float half", 2.0f);  // overwritten, then restored below
    // The final value is the one in the shared list again, so the comparison after reopening also
    // covers a key that was written three times.
    store->Put("float half", 1.5f);
  }
  {
    auto store = OpenCleanSqlite(File());
    EXPECT_FALSE(store->HasKey("discarded"));
    ExpectAll(*store);
    store->Clear();
  }
  // A third opening shows that clearing reaches the file too, not just the open store.
  auto store = OpenCleanSqlite(File());
  EXPECT_FALSE(store->HasKey("zero"));
}

TEST_F(SqliteStoreTest, PutIsInTheFilesAsSoonAsItReturns) {
  // Copying the files while the store is still open is what a crash right after Put leaves.
  auto store = OpenCleanSqlite(File());
  store->SetInt("level", 2);
  store->SetInt("level", 3);
  store->SetString("name", "after");
  const fs::path copy = dir_.path() / "copy";
  fs::create_directory(copy);
  // SQLite keeps recent changes either in a write-ahead log or in a rollback journal next to the
  // database. Copying whichever exists keeps the test independent of the journal mode.
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const fs::path from = File().string() + suffix;
    if (fs::exists(from)) fs::copy_file(from, copy / ("prefs.db"s + suffix));
  }
  // Opened while the first store is still open, so nothing in the copy can be owed to an orderly
  // close.
  auto recovered = OpenCleanSqlite(copy / "prefs.db");
  EXPECT_EQ(recovered->GetInt("level"), 3);
  EXPECT_EQ(recovered->GetString("name"), "after");
}

TEST_F(SqliteStoreTest, CreatesMissingFolders) {
  // Two levels of folders are missing, so creating just the last one would not be enough.
  const fs::path file = dir_.path() / "data" / "Grinhouse" / "prefs.db";
  StoreOpenResult opened = OpenSqliteStore(file);
  EXPECT_EQ(opened.error, "");
  opened.store->SetString("name", "x");
  opened.store.reset();
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(OpenSqliteStore(file).store->GetString("name"), "x");
}

TEST_F(SqliteStoreTest, ZeroLengthFileIsANewStore) {
  WriteFile(File(), "");  // what a crash right after creating the file leaves
  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_EQ(opened.error, "");
  // An empty file holds nothing worth keeping, so it must not be treated as damaged.
  EXPECT_TRUE(opened.keptAside.empty());
  ExpectFreshUsableStore(opened);
}

// Bytes of a real store file holding `keys` string values, made in a folder of its own.
std::string ValidStoreBytes(const fs::path& scratch, int keys) {
  // The folder does not exist yet. Opening the store creates it, and it stays apart from the file
  // under test.
  const fs::path file = scratch / "valid" / "prefs.db";
  {
    auto store = OpenCleanSqlite(file);
    // With 200 keys the values alone take 40,000 bytes, so the file spans many pages and damage
    // can hit one beyond the start.
    for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // The caller gets the bytes of the main file alone, so data still sitting in the log would be
  // missing from them.
  EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "closing should fold the log into the file";
  return ReadFile(file);
}

// The files a crash leaves: `early` values folded into the file, `late` ones after them only in
// the write-ahead log (with whatever `more` writes between), copied while the store is open.
struct CrashLeft {
  std::string db;
  std::string log;
};
CrashLeft CrashLeftFiles(const fs::path& scratch, int early, int late,
                         const std::function<void(KeyValueStore&)>& more = {}) {
  const fs::path file = scratch / "prefs.db";
  {
    auto store = OpenCleanSqlite(file);
    for (int i = 0; i < early; ++i) store->SetInt("early" + std::to_string(i), i);
  }
  auto store = OpenCleanSqlite(file);
  if (more) more(*store);
  for (int i = 0; i < late; ++i) store->SetInt("late" + std::to_string(i), i);
  CrashLeft left{ReadFile(file), ReadFile(file.string() + "-wal")};
  EXPECT_FALSE(left.log.empty());
  return left;
}

void ExpectCrashLeftValues(const KeyValueStore& store, int early, int late) {
  for (int i = 0; i < early; ++i) EXPECT_EQ(store.GetInt("early" + std::to_string(i), -1), i) << i;
  for (int i = 0; i < late; ++i) EXPECT_EQ(store.GetInt("late" + std::to_string(i), -1), i) << i;
}

// The callers pass replacements of equal length ("prefs" and "other", "type" and "kind"). SQLite
// stores lengths and offsets inside its pages, so a different length would damage the file instead
// of just renaming something.
std::string ReplaceAll(std::string bytes, const std::string& from, const std::string& to) {
  int replaced = 0;
  // Continues behind the inserted text, so a replacement that contains the searched text is not
  // replaced again.
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
    ++replaced;
  }
  // If nothing was replaced, the case would test an intact store under the wrong name.
  EXPECT_GT(replaced, 0) << from;
  return bytes;
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(generator() & 0xff);
  return bytes;
}

struct CorruptCase {
  const char* name;
  // A function, because some cases build a real store first and need the folder of the running
  // test.
  std::function<std::string(const fs::path& scratch)> bytes;
  const char* errorMentions;  // shows the case reached the check it is meant for
};

const CorruptCase kCorruptCases[] = {
    {"random bytes", [](const fs::path&) { return RandomBytes(8192, 1); }, "not a database"},
    {"text file", [](const fs::path&) { return "level=3\nvolume=0.5\n"s; }, "not a database"},
    {"database header then garbage",
     [](const fs::path&) { return "SQLite format 3\0"s + RandomBytes(4096 * 3, 2); }, "unusable"},
    {"truncated store",
     [](const fs::path& scratch) {
       std::string bytes = ValidStoreBytes(scratch, 200);
       // The header at the start survives, so the file still looks like a database and fails a
       // later check than random bytes do.
       return bytes.substr(0, bytes.size() / 2);
     },
     "unusable"},
    {"store with a damaged page",
     [](const fs::path& scratch) {
       std::string bytes = ValidStoreBytes(scratch, 200);
       const std::string garbage = RandomBytes(4096, 3);
       // Overwrites bytes 8192 to 12287, which is the third page when pages are 4096 bytes long.
       // The size stays the same and the start of the file remains intact.
       return bytes.replace(4096 * 2, garbage.size(), garbage);
     },
     "unusable"},
    {"database with another table",
     [](const fs::path& scratch) { return ReplaceAll(ValidStoreBytes(scratch, 3), "prefs", "other"); },
     "wrong table layout"},
    {"prefs table with other columns",
     [](const fs::path& scratch) {
       // The table keeps its name and the file is still a valid database, so the difference can be
       // found only by looking at the columns.
       return ReplaceAll(ValidStoreBytes(scratch, 3), "type INTEGER", "kind INTEGER");
     },
     "wrong table layout"},
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

// Inherits the file helpers of the SQLite fixture and adds the parameter, so the plain tests of
// that fixture are not repeated for each case.
class CorruptFileTest : public SqliteStoreTest, public testing::WithParamInterface<CorruptCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, CorruptFileTest, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& param) {
                           std::string name = param.param.name;
                           // GoogleTest does not accept spaces in test names, so "text file"
                           // becomes "text_file". The cast is needed because isalnum is undefined
                           // for negative char values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_P(CorruptFileTest, IsKeptAsideAndReplacedByAnEmptyStore) {
  const std::string original = GetParam().bytes(dir_.path());
  WriteFile(File(), original);

  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_NE(opened.error.find(GetParam().errorMentions), std::string::npos) << opened.error;
  // The message must also tell the user where the old file went.
  EXPECT_NE(opened.error.find(Aside(1).string()), std::string::npos) << opened.error;
  EXPECT_EQ(opened.keptAside, Aside(1));
  // The damaged file is kept byte for byte, so nothing that might still be recovered from it is
  // lost.
  EXPECT_EQ(ReadFile(Aside(1)), original);
  ExpectFreshUsableStore(opened);
}

TEST_F(SqliteStoreTest, EachCorruptionTakesTheNextFreeNumber) {
  WriteFile(File(), "first broken file");
  WriteFile(Aside(2), "someone else's file");  // taken already: skipped, not overwritten
  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_EQ(opened.keptAside, Aside(1));
  // The store has to be closed first, because the next write replaces the file it created at this
  // path.
  opened.store.reset();

  WriteFile(File(), "second broken file");
  opened = OpenSqliteStore(File());
  // Number 1 was used by the first round and number 2 by the foreign file, so 3 is the next one
  // free.
  EXPECT_EQ(opened.keptAside, Aside(3));
  EXPECT_NE(opened.error, "");
  ExpectFreshUsableStore(opened);

  EXPECT_EQ(ReadFile(Aside(1)), "first broken file");
  EXPECT_EQ(ReadFile(Aside(2)), "someone else's file");
  EXPECT_EQ(ReadFile(Aside(3)), "second broken file");
}

TEST_F(SqliteStoreTest, WriteAheadLogMovesWithTheBrokenFile) {
  // Left behind, the old log would be replayed into the new file.
  const std::string log = RandomBytes(1000, 4);
  WriteFile(File(), "broken");
  WriteFile(File().string() + "-wal", log);
  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_EQ(opened.keptAside, Aside(1));
  // The log keeps its suffix after the new name, so it still belongs to the file it came from:
  // prefs.db.corrupt-1-wal.
  EXPECT_EQ(ReadFile(Aside(1).string() + "-wal"), log);
  ExpectFreshUsableStore(opened);
}

TEST_F(SqliteStoreTest, UnwritableLocationGivesAnInMemoryStore) {
  // A regular file stands where a folder is needed, so the location cannot be created, even by
  // root.
  WriteFile(dir_.path() / "not a folder", "x");
  StoreOpenResult opened = OpenSqliteStore(dir_.path() / "not a folder" / "prefs.db");
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error, "");
  EXPECT_TRUE(opened.keptAside.empty());
  opened.store->SetInt("level", 2);  // the session still works, in memory
  EXPECT_EQ(opened.store->GetInt("level"), 2);
  EXPECT_EQ(ReadFile(dir_.path() / "not a folder"), "x");
}

TEST_F(SqliteStoreTest, SomethingElseAtThePathIsLeftAlone) {
  fs::create_directory(File());
  // An entry inside the folder shows whether the folder was moved, emptied or replaced.
  WriteFile(File() / "inside", "keep");
  StoreOpenResult opened = OpenSqliteStore(File());
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error, "");
  // Only a damaged file is moved aside. A folder at the path stays where it is.
  EXPECT_TRUE(opened.keptAside.empty());
  EXPECT_EQ(ReadFile(File() / "inside"), "keep");
  opened.store->SetInt("level", 2);
  EXPECT_EQ(opened.store->GetInt("level"), 2);
}

// Permission checks do not apply to root: as root these run as an ordinary user in a child.
TEST_F(SqliteStoreTest, ReadOnlyFolderGivesAnInMemoryStore) {
  WithPermissionsEnforced(dir_.path(), [&] {
    const fs::path folder = dir_.path() / "locked";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    StoreOpenResult opened = OpenSqliteStore(folder / "prefs.db");
    ASSERT_NE(opened.store, nullptr);
    EXPECT_NE(opened.error, "");
    opened.store->SetInt("level", 2);
    EXPECT_EQ(opened.store->GetInt("level"), 2);
    EXPECT_FALSE(fs::exists(folder / "prefs.db"));
  });
}

TEST_F(SqliteStoreTest, CorruptFileThatCannotBeMovedIsLeftInPlace) {
  WithPermissionsEnforced(dir_.path(), [&] {
    const fs::path folder = dir_.path() / "locked";
    fs::create_directory(folder);
    WriteFile(folder / "prefs.db", "broken");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    StoreOpenResult opened = OpenSqliteStore(folder / "prefs.db");
    ASSERT_NE(opened.store, nullptr);
    EXPECT_NE(opened.error.find("could not be moved aside"), std::string::npos) << opened.error;
    EXPECT_TRUE(opened.keptAside.empty());
    EXPECT_EQ(ReadFile(folder / "prefs.db"), "broken");
  });
}

// A file the player may not write is read as it is; the session's changes stay in memory, with
// one message at opening rather than a failure at every write.
TEST_F(SqliteStoreTest, ReadOnlyFileIsReadAndChangesLastTheSession) {
  WithPermissionsEnforced(dir_.path(), [&] {
    OpenCleanSqlite(File())->SetInt("level", 3);
    fs::permissions(File(), fs::perms::owner_read);
    const std::string before = ReadFile(File());

    StoreOpenResult opened = OpenSqliteStore(File());
    ASSERT_NE(opened.store, nullptr);
    EXPECT_NE(opened.error.find("will not be saved"), std::string::npos) << opened.error;
    EXPECT_TRUE(opened.keptAside.empty());
    EXPECT_EQ(opened.store->GetInt("level"), 3);

    testing::internal::CaptureStderr();
    opened.store->SetInt("level", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(opened.store->GetInt("level"), 5);
    opened.store.reset();

    EXPECT_EQ(ReadFile(File()), before);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(OpenCleanSqlite(File())->GetInt("level"), 3);
  });
}

// A read-only data folder (a read-only mount, say) still shows what was saved, whether the
// store was closed cleanly or a crash left its log beside it.
TEST_F(SqliteStoreTest, ReadOnlyFolderShowsTheSavedValues) {
  WithPermissionsEnforced(dir_.path(), [&] {
    for (const bool crashed : {false, true}) {
      SCOPED_TRACE(crashed ? "log left by a crash" : "closed cleanly");
      const fs::path folder = dir_.path() / (crashed ? "crashed" : "closed");
      const fs::path file = folder / "prefs.db";
      if (crashed) {
        const CrashLeft left = CrashLeftFiles(dir_.path() / "scratch", 5, 20);
        fs::create_directory(folder);
        WriteFile(file, left.db);
        WriteFile(file.string() + "-wal", left.log);
      } else {
        auto store = OpenCleanSqlite(file);
        WriteAll(*store);
      }
      const auto before = FolderContents(folder);
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

      StoreOpenResult opened = OpenSqliteStore(file);
      ASSERT_NE(opened.store, nullptr);
      EXPECT_NE(opened.error.find("will not be saved"), std::string::npos) << opened.error;
      EXPECT_TRUE(opened.keptAside.empty());
      SCOPED_TRACE(opened.error);
      if (crashed) {
        ExpectCrashLeftValues(*opened.store, 5, 20);
      } else {
        ExpectAll(*opened.store);
      }
      opened.store->SetInt("level", 9);
      EXPECT_EQ(opened.store->GetInt("level"), 9);
      opened.store.reset();
      EXPECT_EQ(FolderContents(folder), before);
    }
  });
}

// SQLite reads a file whose header asks for a newer writer, but will not write it. Such a file
// is kept aside like a corrupt one, and its values carry over into the new file.
TEST_F(SqliteStoreTest, FileSqliteWillNotWriteIsKeptAsideWithItsValues) {
  for (const int version : {3, 0x7f, 0xff}) {
    SCOPED_TRACE("write version " + std::to_string(version));
    const fs::path folder = dir_.path() / std::to_string(version);
    const fs::path file = folder / "prefs.db";
    {
      auto store = OpenCleanSqlite(file);
      WriteAll(*store);
    }
    std::string bytes = ReadFile(file);
    bytes[18] = static_cast<char>(version);
    WriteFile(file, bytes);

    StoreOpenResult opened = OpenSqliteStore(file);
    const fs::path aside = folder / "prefs.db.corrupt-1";
    EXPECT_EQ(opened.keptAside, aside);
    EXPECT_NE(opened.error.find(aside.string()), std::string::npos) << opened.error;
    EXPECT_EQ(ReadFile(aside), bytes);
    for (const char* made : {"-wal", "-shm"}) {  // made by SQLite only for reading it
      EXPECT_FALSE(fs::exists(aside.string() + made)) << made;
    }
    ASSERT_NE(opened.store, nullptr);
    ExpectAll(*opened.store);
    opened.store->SetInt("level", 4);
    opened.store.reset();

    StoreOpenResult again = OpenSqliteStore(file);
    EXPECT_EQ(again.error, "");
    ExpectAll(*again.store);
    EXPECT_EQ(again.store->GetInt("level"), 4);
  }
}

// ---- The write-ahead log -------------------------------------------------------------------

// Frame geometry of a write-ahead log: a 32-byte header, then frames of a 24-byte header and
// one page. Header fields and frame headers are big-endian.
std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}
std::size_t FrameSize(const std::string& log) { return 24 + BigEndianAt(log, 8); }
std::size_t FrameAt(const std::string& log, std::size_t frame) { return 32 + frame * FrameSize(log); }
std::size_t FrameCount(const std::string& log) { return (log.size() - 32) / FrameSize(log); }

// A log whose every frame holds the same data damaged one way.
struct LogDamageCase {
  const char* name;
  std::function<void(std::string& log)> damage;
};

const LogDamageCase kLogDamageCases[] = {
    {"a page in the middle",
     [](std::string& log) {
       const std::string garbage = RandomBytes(64, 5);
       log.replace(FrameAt(log, FrameCount(log) / 2) + 24 + 100, garbage.size(), garbage);
     }},
    {"a frame's salt", [](std::string& log) { log[FrameAt(log, FrameCount(log) / 2) + 8] ^= 1; }},
    {"a frame's checksum", [](std::string& log) { log[FrameAt(log, FrameCount(log) / 2) + 16] ^= 1; }},
    {"the first frame", [](std::string& log) { log[FrameAt(log, 0) + 24 + 10] ^= 0x55; }},
    // The checkpoint counter, which the header's own checksum covers.
    {"the log's header", [](std::string& log) { log[12] ^= 1; }},
};

// SQLite replays a log only up to its first bad frame and would drop every change committed
// after it without a word, then delete the log on closing. The damaged files are kept aside,
// the message says so, and what could be read carries over.
TEST_F(SqliteStoreTest, DamagedLogIsKeptAsideAndReported) {
  for (const LogDamageCase& c : kLogDamageCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_.path() / c.name;
    const fs::path file = folder / "prefs.db";
    const CrashLeft left = CrashLeftFiles(folder / "scratch", 5, 40);
    std::string log = left.log;
    ASSERT_GT(FrameCount(log), 20u);
    c.damage(log);
    WriteFile(file, left.db);
    WriteFile(file.string() + "-wal", log);

    StoreOpenResult opened = OpenSqliteStore(file);
    ASSERT_NE(opened.store, nullptr);
    const fs::path aside = folder / "prefs.db.corrupt-1";
    const fs::path logAside = folder / "prefs.db-wal.corrupt-1";
    EXPECT_NE(opened.error.find("damaged"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(logAside.string()), std::string::npos) << opened.error;
    EXPECT_EQ(opened.keptAside, aside);
    EXPECT_EQ(ReadFile(aside), left.db);
    EXPECT_EQ(ReadFile(logAside), log);
    ExpectCrashLeftValues(*opened.store, 5, 0);  // the values folded into the file before
    opened.store->SetInt("level", 4);
    opened.store.reset();

    StoreOpenResult again = OpenSqliteStore(file);
    EXPECT_EQ(again.error, "");
    ExpectCrashLeftValues(*again.store, 5, 0);
    EXPECT_EQ(again.store->GetInt("level"), 4);
    EXPECT_EQ(ReadFile(logAside), log);
  }
}

// Another copy of the game may have the file open: moved away under it, the file would take
// that copy's changes. It is left in place, and its values are shown for the session.
TEST_F(SqliteStoreTest, DamagedLogOfAFileOpenElsewhereIsLeftInPlace) {
  const CrashLeft left = CrashLeftFiles(dir_.path() / "scratch", 5, 40);
  std::string log = left.log;
  kLogDamageCases[0].damage(log);
  WriteFile(File(), left.db);
  WriteFile(File().string() + "-wal", log);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);

  StoreOpenResult opened = OpenSqliteStore(File());
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error.find("damaged"), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find("open in another program"), std::string::npos) << opened.error;
  EXPECT_TRUE(opened.keptAside.empty());
  EXPECT_FALSE(fs::exists(Aside(1)));
  EXPECT_EQ(ReadFile(File()), left.db);
  EXPECT_EQ(ReadFile(File().string() + "-wal"), log);
  ExpectCrashLeftValues(*opened.store, 5, 0);
  sqlite3_close(other);
}

// What a crash or SQLite's own reuse of the log leaves is no damage: no message, nothing moved.
TEST_F(SqliteStoreTest, LogLeftByACrashIsNoDamage) {
  {
    SCOPED_TRACE("last frame cut short");  // killed while writing it: that change was never saved
    const CrashLeft left = CrashLeftFiles(dir_.path() / "scratch", 5, 20);
    const std::string log = left.log.substr(0, FrameAt(left.log, FrameCount(left.log) - 1) + 24 + 10);
    WriteFile(File(), left.db);
    WriteFile(File().string() + "-wal", log);
    StoreOpenResult opened = OpenSqliteStore(File());
    EXPECT_EQ(opened.error, "");
    EXPECT_TRUE(opened.keptAside.empty());
    ExpectCrashLeftValues(*opened.store, 5, 19);
  }
  {
    SCOPED_TRACE("log restarted over older frames");
    const fs::path folder = dir_.path() / "restarted";
    const fs::path file = folder / "prefs.db";
    // Long strings fill the log past SQLite's checkpoint size; the next write starts the log
    // again from its beginning, leaving older frames (with older salts) behind the new ones.
    const CrashLeft left = CrashLeftFiles(folder / "scratch", 5, 20, [](KeyValueStore& store) {
      for (int i = 0; i < 50; ++i) store.SetString("long" + std::to_string(i), std::string(100'000, 'l'));
    });
    std::size_t stale = 0;
    for (std::size_t f = 0; f < FrameCount(left.log); ++f) {
      stale += BigEndianAt(left.log, FrameAt(left.log, f) + 8) != BigEndianAt(left.log, 16);
    }
    ASSERT_GT(stale, 0u) << "the log was not restarted";
    WriteFile(file, left.db);
    WriteFile(file.string() + "-wal", left.log);
    StoreOpenResult opened = OpenSqliteStore(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_TRUE(opened.keptAside.empty());
    ExpectCrashLeftValues(*opened.store, 5, 20);
    EXPECT_EQ(opened.store->GetString("long49").size(), 100'000u);
  }
}

// Every value Put returned for is there after the process is killed at any moment, and what the
// kill leaves opens without a message.
TEST_F(SqliteStoreTest, KilledWriterKeepsEverySavedValue) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      StoreOpenResult opened = OpenSqliteStore(File());
      for (std::int32_t i = 1;; ++i) {
        opened.store->SetInt("counter", i);
        // A longer string takes several pages: commits of more than one frame.
        if (i % 3 == 0) opened.store->SetString("note", std::string(6000 + i, 'n'));
        if (write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(acks[1]);
    std::int32_t saved = 0, ack = 0;
    const std::int32_t killAfter = 3 + round * 9;
    while (saved < killAfter && read(acks[0], &ack, sizeof ack) == sizeof ack) saved = ack;
    kill(child, SIGKILL);
    while (read(acks[0], &ack, sizeof ack) == sizeof ack) saved = ack;  // sent before it died
    close(acks[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    StoreOpenResult after = OpenSqliteStore(File());
    EXPECT_EQ(after.error, "");
    EXPECT_TRUE(after.keptAside.empty());
    const std::int32_t counter = after.store->GetInt("counter");
    EXPECT_TRUE(counter == saved || counter == saved + 1) << counter << " after " << saved;
    const std::int32_t noted = counter - counter % 3;
    if (noted > 0 && counter == saved) {
      EXPECT_EQ(after.store->GetString("note").size(), static_cast<std::size_t>(6000 + noted));
    }
  }
  EXPECT_FALSE(fs::exists(Aside(1)));
}

// ---- Another program holding the file ------------------------------------------------------

// A second copy of the game, or a tool, holding the store's lock is no damage: the file is
// never moved or replaced; the session runs in memory, from the file's values when they can be
// read, and says once that its changes will not be saved.
TEST_F(SqliteStoreTest, LockedFileIsNeverMovedAside) {
  struct LockCase {
    const char* name;
    const char* sql;
    bool readable;  // whether the holder lets others read meanwhile
  };
  const LockCase cases[] = {
      {"write lock", "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('other', 0, 1)", true},
      {"exclusive lock", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs", false},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_.path() / c.name;
    const fs::path file = folder / "prefs.db";
    {
      auto store = OpenCleanSqlite(file);
      WriteAll(*store);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
    const auto before = FolderContents(folder);

    StoreOpenResult opened = OpenSqliteStore(file);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_NE(opened.error.find("locked"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find("will not be saved"), std::string::npos) << opened.error;
    EXPECT_TRUE(opened.keptAside.empty());
    if (c.readable) ExpectAll(*opened.store);
    opened.store->SetInt("level", 2);
    EXPECT_EQ(opened.store->GetInt("level"), 2);
    opened.store.reset();
    EXPECT_EQ(FolderContents(folder), before);

    EXPECT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    auto reopened = OpenCleanSqlite(file);
    ExpectAll(*reopened);
    EXPECT_FALSE(reopened->HasKey("level"));
    EXPECT_FALSE(reopened->HasKey("other"));
  }
}

}  // namespace
}  // namespace gh
