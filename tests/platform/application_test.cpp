// Application services: which links may be opened and how the opener is started, the
// settings asset with the product's name and identifier, and the plain flags.

#include <stdlib.h>  // setenv
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "src/platform/application.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// CheckLink answers with the reason for refusing an address, so an empty string means the link is
// allowed. Each row compares that emptiness with the expected flag and prints the reason when the
// two disagree.
TEST(Links, OnlyHttpAndHttpsAddressesMayBeOpened) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The row with a NUL gives its length by hand: 20 characters of address, the NUL and the x make
  // 22. Built from the bare literal, the string would end at the NUL and the row would test only
  // the text before it.
  const std::vector<Case> cases = {
      {"https://example.com", true},
      {"http://example.com/path?q=1&r=a%20b#frag", true},
      {"HTTP://EXAMPLE.COM", true},
      {"hTtPs://play.google.com/store/apps/details?id=com.grinhouse.game", true},
      {"https://user@example.com:8443/x", true},
      {"javascript:alert(1)", false},
      {"JavaScript://example.com/%0aalert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"intent://scan#Intent;scheme=zxing;end", false},
      {"market://details?id=x", false},
      {"httpx://example.com", false},
      {"xhttp://example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nSet-Cookie: x", false},
      {"https://example.com/\r", false},
      {"https://example.com/\tx", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {"https://ex\xc3\xa4mple.com", false},
      {"https:\\\\example.com", false},
      {"https:example.com", false},
      {"https:/example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@/x", false},
      {"https://:80", false},
      {"example.com", false},
      {"", false},
      {"https://example.com/" + std::string(5000, 'a'), false},
  };
  for (const Case& c : cases) {
    // Several addresses hold line breaks, a tab or a NUL, so the trace prints them escaped to keep
    // a failure message on one readable line.
    SCOPED_TRACE(EscapeForLog(c.url));
    std::string why = CheckLink(c.url);
    EXPECT_EQ(why.empty(), c.allowed) << why;
  }
}

class ApplicationTest : public EngineTest {
 protected:
  std::vector<std::string> opened;
  // The launcher captures the fixture by pointer and appends to its list. That holds because each
  // Application is a local of the test body and is destroyed before the fixture. It reports
  // success without touching the error argument.
  LinkLauncher Recorder() {
    return [this](const std::string& url, std::string*) {
      opened.push_back(url);
      return true;
    };
  }
  // Builds a new list from the log on every call, so a result kept in a variable would not show
  // warnings logged later.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }
};

TEST_F(ApplicationTest, RefusedLinksNeverReachTheOpenerAndTheLogLineCannotBeForged) {
  Application app(*engine, dir.path() / "data", Recorder());
  EXPECT_FALSE(app.OpenURL("javascript:alert(1)"));
  // The text after the line break looks like an entry the service itself would write. Only
  // escaping keeps it inside the one warning about the refusal.
  EXPECT_FALSE(app.OpenURL("https://example.com/\nOpenURL https://evil.example"));
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0], "OpenURL refused \"javascript:alert(1)\": scheme 'javascript' is not http or https");
  EXPECT_EQ(Warnings()[1].find('\n'), std::string::npos) << "control characters are escaped in the log";
  EXPECT_NE(Warnings()[1].find("\\x0a"), std::string::npos);

  // The scheme is matched whatever its case, yet the opener must receive the caller's spelling and
  // not a lowercased copy.
  EXPECT_TRUE(app.OpenURL("HTTPS://example.com/a?b=1"));
  EXPECT_EQ(opened, Lines{"HTTPS://example.com/a?b=1"}) << "the address is passed on unchanged";
  EXPECT_TRUE(log.Contains("OpenURL HTTPS://example.com/a?b=1"));
}

TEST_F(ApplicationTest, AnOpenerThatCannotStartIsAFailureNotASuccess) {
  // This launcher fails the way a real one would, by returning false and filling in the reason.
  // The service has to carry that reason into its own warning.
  Application app(*engine, dir.path(), [](const std::string&, std::string* error) {
    *error = "no browser";
    return false;
  });
  EXPECT_FALSE(app.OpenURL("https://example.com"));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "OpenURL could not open \"https://example.com\": no browser");
}

// The real opener runs xdg-open from PATH; a stand-in records its arguments, one per line.
// PATH holds the stand-in's folder alone, so no test can reach a real opener (and a browser)
// on a machine that has one, and a missing stand-in is a missing opener.
class XdgOpenTest : public ApplicationTest {
 protected:
  XdgOpenTest() {
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\n"
                                       "PATH=/usr/bin:/bin\n"
                                       "out=\"$(dirname \"$0\")/args\"\n"
                                       "echo \"$#\" > \"$out.tmp\"\n"
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                       "mv \"$out.tmp\" \"$out\"\n";
    chmod((bin / "xdg-open").c_str(), 0755);
    // The value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    if (const char* p = std::getenv("PATH")) oldPath = p;
    setenv("PATH", bin.c_str(), 1);
  }
  ~XdgOpenTest() override { setenv("PATH", oldPath.c_str(), 1); }

  // The stand-in's record, once it has finished (empty after a few seconds without one).
  std::vector<std::string> Args() {
    std::filesystem::path file = bin / "args";
    // The opener runs as a process of its own, so its record may appear after OpenURL has
    // returned. The loop polls 500 times at 10 ms, about 5 s in all. If the file never comes, the
    // stream below fails to open and the list stays empty.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // Initialised from the base fixture's folder, which is already built when this initialiser runs,
  // so the constructor body can use it at once.
  std::filesystem::path bin = dir.path() / "bin";
  std::string oldPath;
};

TEST_F(XdgOpenTest, TheAddressIsOneArgumentAndNoShellReadsIt) {
  Application app(*engine, dir.path());
  // Printable, so allowed; a shell would run the command substitution and split at ';'.
  const std::string url = "https://example.com/?a=1;touch${IFS}pwned&b=$(touch${IFS}pwned)`touch${IFS}pwned`|x";
  ASSERT_TRUE(app.OpenURL(url));
  // One argument equal to the whole address shows that nothing split it. The address uses ${IFS}
  // where a shell command needs a space, since a literal space would be refused by the link check.
  EXPECT_EQ(Args(), (Lines{"1", url}));
  EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(XdgOpenTest, AMissingOpenerIsReported) {
  std::filesystem::remove(bin / "xdg-open");
  setenv("PATH", bin.string().c_str(), 1);  // no opener anywhere, even where the machine has one
  Application app(*engine, dir.path());
  EXPECT_FALSE(app.OpenURL("https://example.com"));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("cannot start xdg-open"), std::string::npos) << Warnings()[0];
}

TEST_F(ApplicationTest, SettingsAssetNamesTheProduct) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    ApplicationSettings want;
    const char* error;  // expected within the one error line, or null for none
  };
  const ApplicationSettings defaults;
  // Fields fall back one by one: with a bad identifier and version 3, the identifier returns to
  // its default while the version stays 3. Text that does not parse at all yields the defaults
  // throughout.
  const std::vector<Case> cases = {
      {"no file: the defaults", nullptr, defaults, nullptr},
      {"all fields", R"({"productName": "Grinhouse Demo", "identifier": "com.example.demo", "version": "2.5"})",
       {"Grinhouse Demo", "com.example.demo", "2.5"}, nullptr},
      {"some fields", R"({"version": "1.2"})", {"Grinhouse", "com.grinhouse.game", "1.2"}, nullptr},
      {"bad JSON", "{", defaults, "Application.json: not valid JSON"},
      {"unknown field", R"({"bundle": "x"})", defaults, "Application.json"},
      {"wrong type", R"({"productName": 3})", defaults, "productName"},
      {"bad identifier", R"({"identifier": "com.example/../x", "version": "3"})", {"Grinhouse", "com.grinhouse.game", "3"},
       "Application.json: field 'identifier': \"com.example/../x\" is not a dotted name"},
      {"empty product name", R"({"productName": ""})", defaults, "Application.json: field 'productName': empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    // The folder is shared by all rows, so the previous row's file has to go first. The new one
    // must be written before the Application is built, because nothing later in the loop asks for
    // the settings to be read.
    std::filesystem::remove(dir.path() / "resources" / "Application.json");
    if (c.file) Write("resources/Application.json", c.file);
    Application app(*engine, dir.path());
    EXPECT_EQ(app.productName(), c.want.productName);
    EXPECT_EQ(app.identifier(), c.want.identifier);
    EXPECT_EQ(app.version(), c.want.version);
    if (!c.error) {
      EXPECT_EQ(Errors(), Lines{});
    } else {
      ASSERT_EQ(Errors().size(), 1u);
      EXPECT_NE(Errors()[0].find(c.error), std::string::npos) << Errors()[0];
    }
  }
}

TEST(ApplicationContent, ShippedSettingsNameGrinhouse) {
  ClassRegistry registry;
  MemoryLog log;
  auto store = MakeMemoryStore();
  Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  Application app(engine, "/nonexistent");
  EXPECT_EQ(app.productName(), "Grinhouse");
  EXPECT_EQ(app.identifier(), "com.grinhouse.game");
  EXPECT_FALSE(app.version().empty());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

// The inner block ends the service's life while the engine lives on, which lets the last line see
// that the destructor has cleared the engine's slot.
TEST_F(ApplicationTest, FlagsDataFolderAndServiceSlot) {
  {
    Application app(*engine, dir.path() / "data", Recorder());
    EXPECT_EQ(engine->services().application, &app);
    EXPECT_EQ(app.persistentDataPath(), dir.path() / "data");
    EXPECT_FALSE(app.quitRequested());
    app.Quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_FALSE(app.keepAwake());
    app.SetKeepAwake(true);
    EXPECT_TRUE(app.keepAwake());
    EXPECT_FALSE(app.pointerLocked());
    app.SetPointerLocked(true);
    EXPECT_TRUE(app.pointerLocked());
    app.SetPointerLocked(false);
    EXPECT_FALSE(app.pointerLocked());
  }
  EXPECT_EQ(engine->services().application, nullptr) << "a removed service leaves no dangling pointer";
}

}  // namespace
}  // namespace gh::test
