#include "src/platform/store.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // geteuid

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
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RunningAsRoot() { return geteuid() == 0; }

// Equal as stored: floats bit for bit (so -0 differs from 0), any NaN matches any NaN.
bool SameValue(const StoredValue& a, const StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
  }
  return a == b;
}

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

void WriteAll(KeyValueStore& store) {
  for (const StoredCase& c : StoredCases()) store.Put(c.key, c.value);
}

void ExpectAll(const KeyValueStore& store) {
  for (const StoredCase& c : StoredCases()) {
    SCOPED_TRACE("key \"" + c.key + "\", " + Describe(c.value));
    const std::optional<StoredValue> found = store.Find(c.key);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(SameValue(*found, c.value)) << "read back " << Describe(*found);
    EXPECT_TRUE(store.HasKey(c.key));
    // The typed read of the stored type gives the value; the other two give the fallback.
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      EXPECT_EQ(store.GetInt(c.key, 99), *i);
    } else {
      EXPECT_EQ(store.GetInt(c.key, 99), 99);
    }
    if (const auto* f = std::get_if<float>(&c.value)) {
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
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> open;
};

void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

std::unique_ptr<KeyValueStore> OpenCleanSqlite(const fs::path& file) {
  StoreOpenResult opened = OpenSqliteStore(file);
  EXPECT_EQ(opened.error, "");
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
    ASSERT_NE(store_, nullptr);
  }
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
  store_->SetString("name", std::string_view{});
  EXPECT_TRUE(store_->HasKey("name"));
  EXPECT_EQ(store_->GetString("name", "fallback"), "");
}

TEST_P(StoreTest, OverwriteReplacesValueAndType) {
  const StoredValue samples[] = {std::int32_t{5}, 2.5f, "five"s};
  for (const StoredValue& before : samples) {
    for (const StoredValue& after : samples) {
      SCOPED_TRACE(Describe(before) + " then " + Describe(after));
      store_->Put("k", before);
      store_->Put("k", after);
      ASSERT_TRUE(store_->HasKey("k"));
      EXPECT_TRUE(SameValue(*store_->Find("k"), after));
      EXPECT_EQ(store_->GetInt("k", -1), std::holds_alternative<std::int32_t>(after) ? 5 : -1);
      EXPECT_EQ(store_->GetFloat("k", -1.0f), std::holds_alternative<float>(after) ? 2.5f : -1.0f);
      EXPECT_EQ(store_->GetString("k", "no"), std::holds_alternative<std::string>(after) ? "five" : "no");
    }
  }
  store_->SetInt("k", 1);
  store_->SetInt("k", 2);
  EXPECT_EQ(store_->GetInt("k"), 2);
}

TEST_P(StoreTest, ClearEmptiesTheStoreAndLeavesItUsable) {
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
  fs::path Aside(int n) const { return dir_.path() / ("prefs.db.corrupt-" + std::to_string(n)); }

  // Opening a file that was just kept aside: the new store is empty and its writes last.
  void ExpectFreshUsableStore(StoreOpenResult& opened) {
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.store->HasKey("zero"));
    EXPECT_FALSE(opened.store->HasKey("level"));
    opened.store->SetInt("level", 4);
    opened.store.reset();
    StoreOpenResult again = OpenSqliteStore(File());
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.store->GetInt("level"), 4);
  }

  TempDir dir_;
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
  OpenCleanSqlite(File())->SetInt("discarded", 1);  // closed at once
  {
    auto store = OpenCleanSqlite(File());
    EXPECT_EQ(store->GetInt("discarded"), 1);
    store->Clear();
    WriteAll(*store);
    store->SetFloat("float half", 2.0f);  // overwritten, then restored below
    store->Put("float half", 1.5f);
  }
  {
    auto store = OpenCleanSqlite(File());
    EXPECT_FALSE(store->HasKey("discarded"));
    ExpectAll(*store);
    store->Clear();
  }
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
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const fs::path from = File().string() + suffix;
    if (fs::exists(from)) fs::copy_file(from, copy / ("prefs.db"s + suffix));
  }
  auto recovered = OpenCleanSqlite(copy / "prefs.db");
  EXPECT_EQ(recovered->GetInt("level"), 3);
  EXPECT_EQ(recovered->GetString("name"), "after");
}

TEST_F(SqliteStoreTest, CreatesMissingFolders) {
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
  EXPECT_TRUE(opened.keptAside.empty());
  ExpectFreshUsableStore(opened);
}

// Bytes of a real store file holding `keys` string values, made in a folder of its own.
std::string ValidStoreBytes(const fs::path& scratch, int keys) {
  const fs::path file = scratch / "valid" / "prefs.db";
  {
    auto store = OpenCleanSqlite(file);
    for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "closing should fold the log into the file";
  return ReadFile(file);
}

std::string ReplaceAll(std::string bytes, const std::string& from, const std::string& to) {
  int replaced = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
    ++replaced;
  }
  EXPECT_GT(replaced, 0) << from;
  return bytes;
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(generator() & 0xff);
  return bytes;
}

struct CorruptCase {
  const char* name;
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
       return bytes.substr(0, bytes.size() / 2);
     },
     "unusable"},
    {"store with a damaged page",
     [](const fs::path& scratch) {
       std::string bytes = ValidStoreBytes(scratch, 200);
       const std::string garbage = RandomBytes(4096, 3);
       return bytes.replace(4096 * 2, garbage.size(), garbage);
     },
     "unusable"},
    {"database with another table",
     [](const fs::path& scratch) { return ReplaceAll(ValidStoreBytes(scratch, 3), "prefs", "other"); },
     "wrong table layout"},
    {"prefs table with other columns",
     [](const fs::path& scratch) {
       return ReplaceAll(ValidStoreBytes(scratch, 3), "type INTEGER", "kind INTEGER");
     },
     "wrong table layout"},
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

class CorruptFileTest : public SqliteStoreTest, public testing::WithParamInterface<CorruptCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, CorruptFileTest, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_P(CorruptFileTest, IsKeptAsideAndReplacedByAnEmptyStore) {
  const std::string original = GetParam().bytes(dir_.path());
  WriteFile(File(), original);

  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_NE(opened.error.find(GetParam().errorMentions), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find(Aside(1).string()), std::string::npos) << opened.error;
  EXPECT_EQ(opened.keptAside, Aside(1));
  EXPECT_EQ(ReadFile(Aside(1)), original);
  ExpectFreshUsableStore(opened);
}

TEST_F(SqliteStoreTest, EachCorruptionTakesTheNextFreeNumber) {
  WriteFile(File(), "first broken file");
  WriteFile(Aside(2), "someone else's file");  // taken already: skipped, not overwritten
  StoreOpenResult opened = OpenSqliteStore(File());
  EXPECT_EQ(opened.keptAside, Aside(1));
  opened.store.reset();

  WriteFile(File(), "second broken file");
  opened = OpenSqliteStore(File());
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
  EXPECT_EQ(ReadFile(Aside(1).string() + "-wal"), log);
  ExpectFreshUsableStore(opened);
}

TEST_F(SqliteStoreTest, UnwritableLocationGivesAnInMemoryStore) {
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
  WriteFile(File() / "inside", "keep");
  StoreOpenResult opened = OpenSqliteStore(File());
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error, "");
  EXPECT_TRUE(opened.keptAside.empty());
  EXPECT_EQ(ReadFile(File() / "inside"), "keep");
  opened.store->SetInt("level", 2);
  EXPECT_EQ(opened.store->GetInt("level"), 2);
}

// Permission checks do not apply to root, so these run only as an ordinary user.
TEST_F(SqliteStoreTest, ReadOnlyFolderGivesAnInMemoryStore) {
  if (RunningAsRoot()) GTEST_SKIP() << "root ignores file permissions";
  const fs::path folder = dir_.path() / "locked";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  StoreOpenResult opened = OpenSqliteStore(folder / "prefs.db");
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error, "");
  opened.store->SetInt("level", 2);
  EXPECT_EQ(opened.store->GetInt("level"), 2);
  EXPECT_FALSE(fs::exists(folder / "prefs.db"));
}

TEST_F(SqliteStoreTest, CorruptFileThatCannotBeMovedIsLeftInPlace) {
  if (RunningAsRoot()) GTEST_SKIP() << "root ignores file permissions";
  const fs::path folder = dir_.path() / "locked";
  fs::create_directory(folder);
  WriteFile(folder / "prefs.db", "broken");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  StoreOpenResult opened = OpenSqliteStore(folder / "prefs.db");
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error.find("could not be moved aside"), std::string::npos) << opened.error;
  EXPECT_TRUE(opened.keptAside.empty());
  EXPECT_EQ(ReadFile(folder / "prefs.db"), "broken");
}

TEST_F(SqliteStoreTest, ReadOnlyFileIsReadAndFailedWritesAreReported) {
  if (RunningAsRoot()) GTEST_SKIP() << "root ignores file permissions";
  OpenCleanSqlite(File())->SetInt("level", 3);
  fs::permissions(File(), fs::perms::owner_read);

  StoreOpenResult opened = OpenSqliteStore(File());
  ASSERT_NE(opened.store, nullptr);
  EXPECT_NE(opened.error.find("read-only"), std::string::npos) << opened.error;
  EXPECT_TRUE(opened.keptAside.empty());
  EXPECT_EQ(opened.store->GetInt("level"), 3);

  testing::internal::CaptureStderr();
  opened.store->SetInt("level", 5);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"level\""), std::string::npos) << log;
  EXPECT_NE(log.find("readonly"), std::string::npos) << log;
  opened.store.reset();

  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(OpenCleanSqlite(File())->GetInt("level"), 3);
}

}  // namespace
}  // namespace gh
