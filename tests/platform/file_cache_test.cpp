// The cache of derived data in the data folder: entries come back whole or not at all.

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/platform/file_cache.h"

namespace gh {
namespace {

// Tests FileCache on a real folder, through its own Write and Read and by changing the stored
// bytes behind its back. Each test gets a new temporary folder, removed again by the destructor.
// For damage, a test writes one entry, finds its file with Entry, loads it with Bytes and stores
// altered copies with Put. ContentHash is tested apart from this and needs no folder.
class FileCacheTest : public ::testing::Test {
 protected:
  FileCacheTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gh_cache_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and the pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~FileCacheTest() override {
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(dir, ec);
  }
  // The single entry file the cache wrote.
  std::filesystem::path Entry() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache")) files.push_back(e.path());
    // Throws unless there is exactly one file, so call it only after writing a single kind and
    // key.
    if (files.size() != 1) throw std::runtime_error("expected one cache file");
    return files[0];
  }
  std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Put(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) const {
    // The old content is dropped first, so a shortened entry keeps no tail. The stream is a
    // temporary that closes at the end of the statement, so the bytes are in the file before the
    // next Read.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir;
  const std::vector<std::uint8_t> payload{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
};

TEST_F(FileCacheTest, AnEntryComesBackUnderItsKindAndKeyOnly) {
  FileCache cache(dir / "cache");
  cache.Write("sound", 42, payload);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(cache.Read("sound", 42, out));
  EXPECT_EQ(out, payload);
  EXPECT_FALSE(cache.Read("sound", 43, out));
  EXPECT_FALSE(cache.Read("navmesh", 42, out));
  cache.Write("sound", 42, std::vector<std::uint8_t>{9});
  ASSERT_TRUE(cache.Read("sound", 42, out));
  EXPECT_EQ(out, std::vector<std::uint8_t>{9}) << "a new write replaces the entry";

  // A cache made without a folder accepts writes but stores nothing, so callers need no special
  // case for it.
  FileCache none;
  none.Write("sound", 42, payload);
  EXPECT_FALSE(none.Read("sound", 42, out)) << "no folder keeps nothing";
}

TEST_F(FileCacheTest, DamagedEntriesAreIgnored) {
  FileCache cache(dir / "cache");
  cache.Write("sound", 7, payload);
  const std::filesystem::path file = Entry();
  const std::vector<std::uint8_t> good = Bytes(file);
  struct Case {
    const char* damage;
    // Takes the bytes by value: every case damages its own copy of the good entry, and the damages
    // do not add up.
    std::vector<std::uint8_t> (*apply)(std::vector<std::uint8_t>);
  };
  // The offsets 0, 8 and 10 depend on the layout of the entry's header, so a change of that layout
  // means going over these cases again.
  const Case cases[] = {
      {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
      {"cut in the header", [](std::vector<std::uint8_t> b) { return b.resize(10), b; }},
      {"cut in the payload", [](std::vector<std::uint8_t> b) { return b.pop_back(), b; }},
      {"one byte longer", [](std::vector<std::uint8_t> b) { return b.push_back(0), b; }},
      {"a payload byte changed", [](std::vector<std::uint8_t> b) { return b.back() ^= 1, b; }},
      {"another magic", [](std::vector<std::uint8_t> b) { return b[0] = 'X', b; }},
      {"another key inside", [](std::vector<std::uint8_t> b) { return b[8] ^= 1, b; }},
  };
  for (const Case& k : cases) {
    Put(file, k.apply(good));
    // 99 does not occur in the payload, so a refused read that cleared or partly filled the output
    // would show.
    std::vector<std::uint8_t> out{99};
    EXPECT_FALSE(cache.Read("sound", 7, out)) << k.damage;
    EXPECT_EQ(out, std::vector<std::uint8_t>{99}) << k.damage << ": the output is left alone";
  }
  Put(file, good);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(cache.Read("sound", 7, out)) << "the undamaged bytes read again";
}

TEST(ContentHash, ChainsAndTellsContentApart) {
  EXPECT_EQ(ContentHash("abc"), ContentHash("abc"));
  EXPECT_NE(ContentHash("abc"), ContentHash("abd"));
  // The second argument is the hash so far: hashing "a" and then "bc" must equal hashing "abc" in
  // one go, and must differ from "abd".
  EXPECT_NE(ContentHash("bc", ContentHash("a")), ContentHash("abd"));
  EXPECT_EQ(ContentHash("bc", ContentHash("a")), ContentHash("abc")) << "hashing in pieces is hashing the whole";
}

}  // namespace
}  // namespace gh
