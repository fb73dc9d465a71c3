#include "app/scenario/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/platform/probes.h"
#include "src/platform/store.h"

namespace gh::scenario {
namespace {

// The console on an engine with the engine's test scene loaded.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    RegisterProbeComponents(registry);
    engine = std::make_unique<Engine>(registry, EngineConfig{1, GH_CONTENT_DIR, store.get(), &console.log()});
    console.Attach(*engine, registry, store.get(), {});
  }

  // The lines an entered line adds to the console, its echo left out.
  std::vector<std::string> Enter(std::string_view line) {
    const std::size_t before = console.lineCount();
    console.Type(line);
    console.Press(ConsoleKey::Enter);
    std::vector<std::string> shown;
    for (std::size_t i = before + 1; i < console.lineCount(); ++i) shown.push_back(console.line(i));
    return shown;
  }
  // The scene's log shows, then the command's answer.
  void Load() {
    const std::vector<std::string> shown = Enter("load EngineTest");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Player Health Awake");
    EXPECT_EQ(shown.back(), "ok");
    engine->Frame(1.0f / 60.0f);
  }
  // The edit line after typing `text` and pressing Tab.
  std::string Tab(std::string_view text) {
    while (!console.input().empty()) console.Press(ConsoleKey::Backspace);
    console.Type(text);
    console.Press(ConsoleKey::Tab);
    return console.input();
  }

  ClassRegistry registry;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  Console console;
  std::unique_ptr<Engine> engine;
};

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, RunsScriptCommandsAndAnswersAsAScriptWould) {
  Load();
  struct Row {
    const char* line;
    Lines shown;
  };
  const Row rows[] = {
      // A line that does not parse gets the script's message, with the entry's number for the line.
      {"flarp", {"console:2: unknown command 'flarp'"}},
      {"frames x", {"console:3: frames needs a whole number of frames, got 'x'"}},
      {"set Board Counter.count 5", {"ok"}},
      {"get Board Counter.count", {"Board Counter.count = 5"}},
      {"call Board Counter.Say \"hello there\"", {"hello there", "ok"}},
      {"expect log \"hello there\"", {"ok"}},
      // A consumed line does not satisfy a second expectation.
      {"expect log \"hello there\"", {"console:8: expected log \"hello there\", got no new lines"}},
      {"let before Board Counter.count", {"ok"}},
      {"call Board Counter.Add 2", {"ok"}},
      {"expect Board Counter.count == $before+2", {"ok"}},
      {"expect Board Counter.count == 6", {"console:12: expected Board Counter.count == 6, got 7"}},
      {"get Nobody Counter.count", {"console:13: no object found at 'Nobody'"}},
      // The game's loop runs the frames.
      {"frames 10",
       {"console:14: 'frames N' is for scripts: the console leaves the frames to the game, which goes on in "
        "real time"}},
      {"until Board Counter.count == 9 max 1",
       {"console:15: 'until OBJ PATH OP VALUE [max T]' is for scripts: the console leaves the frames to the "
        "game, which goes on in real time"}},
      {"# a comment", {}},
  };
  const std::int64_t frames = engine->time().frameCount;
  for (const Row& row : rows) EXPECT_EQ(Enter(row.line), row.shown) << row.line;
  EXPECT_EQ(engine->time().frameCount, frames) << "no command advanced a frame";
  // The message of a line that does not parse is the one a script gets.
  const auto script = ParseScript("load EngineTest\nflarp", "console");
  EXPECT_EQ(std::get<ParseError>(script).message, "console:2: unknown command 'flarp'");
}

TEST_F(ConsoleTest, EditsTheLineByCharacter) {
  console.Type("fram");
  console.Type("es 1\x01");  // control characters are dropped
  EXPECT_EQ(console.input(), "frames 1");
  console.Press(ConsoleKey::Home);
  console.Press(ConsoleKey::Delete);
  console.Press(ConsoleKey::Right);
  console.Type("X");
  EXPECT_EQ(console.input(), "rXames 1");
  EXPECT_EQ(console.cursor(), 2u);
  console.Press(ConsoleKey::End);
  console.Type("\xC3\xA9");  // é: two bytes, one character
  console.Press(ConsoleKey::Left);
  EXPECT_EQ(console.cursor(), console.input().size() - 2);
  console.Press(ConsoleKey::Right);
  console.Press(ConsoleKey::Backspace);
  console.Press(ConsoleKey::Backspace);
  EXPECT_EQ(console.input(), "rXames ");
  console.Press(ConsoleKey::Home);
  console.Press(ConsoleKey::Backspace);
  console.Press(ConsoleKey::Left);
  EXPECT_EQ(console.input(), "rXames ");
  EXPECT_EQ(console.cursor(), 0u);
  console.SetOpen(true);
  console.Press(ConsoleKey::Escape);
  EXPECT_FALSE(console.isOpen());
}

TEST_F(ConsoleTest, HistoryRecallsEnteredLinesAndKeepsTheDraft) {
  Enter("seed 1");
  Enter("seed 2");
  Enter("seed 2");  // a repeat is remembered once
  Enter("   ");     // a blank line is not remembered
  console.Type("draft");
  const auto press = [&](ConsoleKey key) {
    console.Press(key);
    return console.input();
  };
  EXPECT_EQ(press(ConsoleKey::Up), "seed 2");
  EXPECT_EQ(console.cursor(), 6u);
  EXPECT_EQ(press(ConsoleKey::Up), "seed 1");
  EXPECT_EQ(press(ConsoleKey::Up), "seed 1") << "the oldest stays";
  EXPECT_EQ(press(ConsoleKey::Down), "seed 2");
  EXPECT_EQ(press(ConsoleKey::Down), "draft");
  EXPECT_EQ(press(ConsoleKey::Down), "draft");
  // A recalled line runs again as entered, and browsing starts again from the newest.
  press(ConsoleKey::Up);
  press(ConsoleKey::Up);
  EXPECT_EQ(Enter(""), Lines{"ok"});
  EXPECT_EQ(console.line(console.lineCount() - 2), "> seed 1");
  EXPECT_EQ(press(ConsoleKey::Up), "seed 1");
  EXPECT_EQ(press(ConsoleKey::Up), "seed 2");
}

TEST_F(ConsoleTest, TabCompletesCommandsObjectsComponentsAndFields) {
  Load();
  struct Row {
    const char* typed;
    const char* completed;
  };
  const Row rows[] = {
      {"exp", "expect "},
      {"expect lo", "expect log"},  // log, logcontains
      {"expect count Coun", "expect count Counter "},
      {"get Bo", "get Bo"},  // Board, Bomb
      {"get Boa", "get Board "},
      {"get Board Cou", "get Board Counter."},
      {"get Board Counter.pe", "get Board Counter.peer "},
      {"get Board Counter.ta", "get Board Counter.target"},  // target, targets
      {"get Board Counter.hid", "get Board Counter.hidden "},
      {"get Board Counter.entries[0].la", "get Board Counter.entries[0].label "},
      {"expect Board Counter.ent", "expect Board Counter.entries."},
      {"get Board Transform.pos", "get Board Transform.position "},
      {"call Shelf Counter.A", "call Shelf Counter.Add "},
      {"call Shelf Counter.Tw", "call Shelf Counter.Twice "},
      {"get Player/Ca", "get Player/Camera "},
      {"get *Fu", "get *Fuse "},
      {"until Player Hea", "until Player Health."},
      {"let v Bomb Fu", "let v Bomb Fuse."},
      {"add Player HookPr", "add Player HookProbe "},
      {"load EngineT", "load EngineTest "},
      {"teleport Player b", "teleport Player by "},
      {"place Bomb 2 30 f", "place Bomb 2 30 from "},
      {"prefs set fl", "prefs set float "},
      {"device tap m", "device tap mouse "},
      {"get Nobody Cou", "get Nobody Counter."},  // no such object: every class
      {"flarp Bo", "flarp Bo"},                   // no such command: nothing to offer
      {"get Board Counter.peer.co", "get Board Counter.peer.co"},  // a reference's class is known when it runs
  };
  for (const Row& row : rows) EXPECT_EQ(Tab(row.typed), row.completed) << row.typed;
}

TEST_F(ConsoleTest, TabListsWhatItCannotChooseBetween) {
  Load();
  console.Type("se");
  EXPECT_EQ(console.Completions(), (Lines{"seconds", "seed", "send", "set"}));
  const std::size_t before = console.lineCount();
  console.Press(ConsoleKey::Tab);
  EXPECT_EQ(console.input(), "se");
  ASSERT_EQ(console.lineCount(), before + 1);
  EXPECT_EQ(console.line(before), "seconds  seed  send  set");
  // A long list takes several lines, each of a readable width.
  while (!console.input().empty()) console.Press(ConsoleKey::Backspace);
  const std::size_t listed = console.lineCount();
  console.Press(ConsoleKey::Tab);
  ASSERT_GT(console.lineCount(), listed + 1);
  for (std::size_t i = listed; i < console.lineCount(); ++i) EXPECT_LE(console.line(i).size(), Console::kListWidth);
  EXPECT_EQ(console.line(listed).substr(0, 15), "activate  add  ");
    // Completion works at the cursor, not at the end of the line.
  while (!console.input().empty()) console.Press(ConsoleKey::Backspace);
  console.Type("get Boa Counter.count");
  for (int i = 0; i < 14; ++i) console.Press(ConsoleKey::Left);
  console.Press(ConsoleKey::Tab);
  EXPECT_EQ(console.input(), "get Board  Counter.count");
}

TEST(ConsoleAlone, SaysThereIsNoGame) {
  Console console;
  console.Submit("seed 3");
  ASSERT_EQ(console.lineCount(), 2u);
  EXPECT_EQ(console.line(0), "> seed 3");
  EXPECT_EQ(console.line(1), "console:1: no game to run it on");
}

}  // namespace
}  // namespace gh::scenario
