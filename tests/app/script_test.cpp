/*
 * Checks how script text becomes commands, values and paths, and how a failure is worded.
 * ParseScript returns either a Script or a ParseError, and AsScript and ErrorOf pick the side a
 * test needs. Lines that should parse are flattened by Summary into one string and compared with a
 * table; lines that should not are compared by their exact message. FormatValue is tested by
 * feeding its output back to the parser, ParsePath directly, and LoadScript on files written to a
 * temporary folder. No engine runs the commands here, so the objects and components the rows
 * mention need not exist.
 */
#include "app/scenario/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>

namespace gh::scenario {
namespace {

// Wraps the number in a Value so that it prints through FormatValue, in the same form as the
// numbers in a command's value list. The tables then need one spelling per number: 'seconds 3.2'
// gives number=3.2, not the 3.200000 that std::to_string would give.
std::string Num(double v) {
  Value n;
  n.kind = Value::Kind::Number;
  n.number = v;
  return FormatValue(n);
}

// Every field a command sets away from its default, so a table row says exactly what a line
// produced and a value landing in the wrong field shows up.
std::string Summary(const Command& c) {
  // An untouched command is the baseline for the comparisons below. A field set to its own default
  // therefore leaves no trace: 'frames 0' summarises as plain "[frames N]", while 'frames 120'
  // adds integer=120.
  const Command d;
  // The usage text comes first because it tells apart forms that share a first word. 'teleport
  // Player by 0 1 0' must show the 'by dx dy dz' form, while 'teleport by 1 2 3' must show the
  // absolute form with an object named 'by'.
  std::string s = "[" + std::string(Usage(c.cmd)) + "]";
  const auto field = [&](const char* key, const std::string& v) {
    s += std::string(" ") + key + "=" + v;
  };
  // Text is put in quotes so that blanks inside it and its exact ends can be seen: object='Main
  // Door' shows that the script's own double quotes were taken off.
  const auto text = [&](const char* key, const std::string& v, const std::string& def) {
    if (v != def) field(key, "'" + v + "'");
  };
  text("object", c.object, d.object);
  text("object2", c.object2, d.object2);
  text("path", c.path, d.path);
  text("name", c.name, d.name);
  text("newName", c.newName, d.newName);
  text("text", c.text, d.text);
  // Values have no default to compare with, so the whole list is printed in order. 'call Game
  // Game.Spawn 3 "x" true $V' gives four value= entries, which catches a lost, swapped or wrongly
  // typed argument; the string "x" keeps its quotes, while a bare word such as Hard has none.
  for (const Value& v : c.values) field("value", FormatValue(v));
  // The default comparison is ==, so rows that use == carry no op= part, and a row such as 'Health
  // <= 0' shows op=<=.
  if (c.op != d.op) field("op", std::string(FormatOp(c.op)));
  if (c.tolerance != d.tolerance) field("tol", Num(c.tolerance));
  // The field has to hold the largest seed, 18446744073709551615, digit for digit. A signed 64-bit
  // integer or a double could not, and the seed row would then fail.
  if (c.integer != d.integer) field("integer", std::to_string(c.integer));
  if (c.number != d.number) field("number", Num(c.number));
  if (c.angle != d.angle) field("angle", Num(c.angle));
  if (c.maxSeconds != d.maxSeconds) field("max", Num(c.maxSeconds));
  // hasPosition is tested as well as the numbers because the origin equals the default: 'spawn
  // Crate at 0 0 0' must print at=(0,0,0), while 'spawn Crate' prints no position. Teleport does
  // not set the flag, so its numbers appear under xyz, and a teleport to 0 0 0 shows none.
  if (c.xyz != d.xyz || c.hasPosition) {
    field(c.hasPosition ? "at" : "xyz",
          "(" + Num(c.xyz[0]) + "," + Num(c.xyz[1]) + "," + Num(c.xyz[2]) + ")");
  }
  // Tests that a yaw is present, not that it differs from zero. 'teleport Player 0 0 0 0' gives
  // yaw=0, which keeps it distinct from the same line without the fourth number.
  if (c.yaw) field("yaw", Num(*c.yaw));
  // Chosen by command and not by comparing with the default, since one of the three types may be
  // the default and would otherwise go missing from its rows. A type that is neither Int nor Float
  // is printed as string.
  if (c.cmd == Cmd::PrefsSet) {
    field("type", c.prefsType == PrefsType::Int     ? "int"
                  : c.prefsType == PrefsType::Float ? "float"
                                                    : "string");
  }
  return s;
}

// Returns the parse error's message, or "(parsed)" when the text was accepted. The marker makes a
// wrongly accepted script show up as an ordinary text mismatch. The script name given here is why
// the expected messages start with "t.ghs:" and a line number.
std::string ErrorOf(std::string_view text) {
  const auto result = ParseScript(text, "t.ghs");
  if (const auto* error = std::get_if<ParseError>(&result)) return error->message;
  return "(parsed)";
}

// Returns a pointer into `result`, so the caller must keep the variant in a local variable for as
// long as it uses the script; a temporary would leave the pointer dangling. On a parse error it
// records a failure with the parser's message and returns null. ADD_FAILURE does not stop the
// test, so callers check for null before they go on.
const Script* AsScript(const std::variant<Script, ParseError>& result) {
  if (const auto* error = std::get_if<ParseError>(&result)) {
    ADD_FAILURE() << error->message;
    return nullptr;
  }
  return &std::get<Script>(result);
}

// One script line and the exact Summary expected for the command it yields. To add a row, list the
// fields in the order Summary prints them, leaving out those at their default.
struct GoodLine {
  const char* line;
  const char* summary;
};

// Each line runs after "let V A B.c", so rows may use $V.
constexpr GoodLine kGoodLines[] = {
    {"seed 42", "[seed N] integer=42"},
    {"seed 18446744073709551615", "[seed N] integer=18446744073709551615"},
    {"frametime 0.02", "[frametime DT] number=0.02"},
    {"prefs clear", "[prefs clear]"},
    {"prefs set int Volume -2147483648",
     "[prefs set int|float|string KEY VALUE] name='Volume' value=-2147483648 type=int"},
    {"prefs set int Volume 2147483647",
     "[prefs set int|float|string KEY VALUE] name='Volume' value=2147483647 type=int"},
    {"prefs set float Sens 0.5",
     "[prefs set int|float|string KEY VALUE] name='Sens' value=0.5 type=float"},
    {"prefs set string Player \"Ann Lee\"",
     "[prefs set int|float|string KEY VALUE] name='Player' value=\"Ann Lee\" type=string"},
    {"prefs set string Player 12",
     "[prefs set int|float|string KEY VALUE] name='Player' value=\"12\" type=string"},
    {"prefs set int Day $V+1",
     "[prefs set int|float|string KEY VALUE] name='Day' value=$V+1 type=int"},
    {"load Gameplay", "[load SCENE] name='Gameplay'"},
    {"load Levels/Basement", "[load SCENE] name='Levels/Basement'"},
    {"frames 0", "[frames N]"},
    {"frames 120", "[frames N] integer=120"},
    {"frames 36000", "[frames N] integer=36000"},
    {"seconds 600", "[seconds T] number=600"},
    {"seconds 3.2", "[seconds T] number=3.2"},
    {"until Player ZUL_PlayerHealth.Health <= 0 max 10",
     "[until OBJ PATH OP VALUE [max T]] object='Player' path='ZUL_PlayerHealth.Health' value=0 "
     "op=<= max=10"},
    {"until Door Door.angle ~= 90 0.5",
     "[until OBJ PATH OP VALUE [max T]] object='Door' path='Door.angle' value=90 op=~= tol=0.5"},
    {"set Obj EnableAfterDelay.ToEnable[2] @Lamp",
     "[set OBJ PATH VALUE] object='Obj' path='EnableAfterDelay.ToEnable[2]' value=@Lamp"},
    {"set Player FirstPersonController.enabled false",
     "[set OBJ PATH VALUE] object='Player' path='FirstPersonController.enabled' value=false"},
    {"set Game Settings.difficulty Hard",
     "[set OBJ PATH VALUE] object='Game' path='Settings.difficulty' value=Hard"},
    {R"(set L Text.text "say \"hi\" \\ # bye")",
     R"([set OBJ PATH VALUE] object='L' path='Text.text' value="say \"hi\" \\ # bye")"},
    {"set A B.pos (1,-2.5,3e2)", "[set OBJ PATH VALUE] object='A' path='B.pos' value=(1,-2.5,300)"},
    {"set A B.pos ( 1, 2 ,\t3 )", "[set OBJ PATH VALUE] object='A' path='B.pos' value=(1,2,3)"},
    {"set A B.target @\"Main Door\"",
     "[set OBJ PATH VALUE] object='A' path='B.target' value=@\"Main Door\""},
    {"set A B.target @#Door", "[set OBJ PATH VALUE] object='A' path='B.target' value=@#Door"},
    {"set A B.c null", "[set OBJ PATH VALUE] object='A' path='B.c' value=null"},
    {"set A B.c -.5e-3", "[set OBJ PATH VALUE] object='A' path='B.c' value=-5e-04"},
    {"set A B.c {\"Main Door\" Door.isOpen}",
     "[set OBJ PATH VALUE] object='A' path='B.c' value={\"Main Door\" Door.isOpen}"},
    {"set A B.c {  *ZUL_InventoryManager   ZUL_InventoryManager.lootSlots[0] }",
     "[set OBJ PATH VALUE] object='A' path='B.c' "
     "value={*ZUL_InventoryManager ZUL_InventoryManager.lootSlots[0]}"},
    {"set A B.c $V-1.5", "[set OBJ PATH VALUE] object='A' path='B.c' value=$V-1.5"},
    {"set \"Main Door\" Door.isOpen true",
     "[set OBJ PATH VALUE] object='Main Door' path='Door.isOpen' value=true"},
    {"let Health Player ZUL_PlayerHealth.Health",
     "[let NAME OBJ PATH] object='Player' path='ZUL_PlayerHealth.Health' name='Health'"},
    {"get Player ZUL_PlayerHealth.Health",
     "[get OBJ PATH] object='Player' path='ZUL_PlayerHealth.Health'"},
    {"call ClownEnemy ScaryClownAI.SetFinalAttack",
     "[call OBJ COMPONENT.METHOD [ARG ...]] object='ClownEnemy' path='ScaryClownAI.SetFinalAttack'"},
    {"call Game Game.Spawn 3 \"x\" true $V",
     "[call OBJ COMPONENT.METHOD [ARG ...]] object='Game' path='Game.Spawn' value=3 value=\"x\" "
     "value=true value=$V"},
    {"send Door Open", "[send OBJ MESSAGE [ARG]] object='Door' name='Open'"},
    {"send Door Unlock @Key", "[send OBJ MESSAGE [ARG]] object='Door' name='Unlock' value=@Key"},
    {"broadcast Pause", "[broadcast MESSAGE [ARG]] name='Pause'"},
    {"broadcast SetVolume 0.5", "[broadcast MESSAGE [ARG]] name='SetVolume' value=0.5"},
    {"activate #Lamp", "[activate OBJ] object='#Lamp'"},
    {"deactivate A/B/C", "[deactivate OBJ] object='A/B/C'"},
    {"destroy *ScaryClownAI", "[destroy OBJ] object='*ScaryClownAI'"},
    {"click \"Start Button\"", "[click OBJ] object='Start Button'"},
    {"spawn Crate", "[spawn TEMPLATE [NAME] [at x y z]] name='Crate'"},
    {"spawn Crate Crate2", "[spawn TEMPLATE [NAME] [at x y z]] name='Crate' newName='Crate2'"},
    {"spawn Crate at 1 2 -3", "[spawn TEMPLATE [NAME] [at x y z]] name='Crate' at=(1,2,-3)"},
    {"spawn Crate at 0 0 0", "[spawn TEMPLATE [NAME] [at x y z]] name='Crate' at=(0,0,0)"},
    {"spawn Crate Crate2 at 1 2 3",
     "[spawn TEMPLATE [NAME] [at x y z]] name='Crate' newName='Crate2' at=(1,2,3)"},
    {"spawn Crate \"at\"", "[spawn TEMPLATE [NAME] [at x y z]] name='Crate' newName='at'"},
    {"create Marker", "[create NAME [under OBJ]] newName='Marker'"},
    {"create Marker under Level/Props",
     "[create NAME [under OBJ]] object2='Level/Props' newName='Marker'"},
    {"add Marker BoxCollider", "[add OBJ TYPE] object='Marker' name='BoxCollider'"},
    {"teleport Player 1 0 -3", "[teleport OBJ x y z [yaw]] object='Player' xyz=(1,0,-3)"},
    {"teleport Player 1 0 -3 90",
     "[teleport OBJ x y z [yaw]] object='Player' xyz=(1,0,-3) yaw=90"},
    {"teleport Player 0 0 0 0", "[teleport OBJ x y z [yaw]] object='Player' yaw=0"},
    {"teleport Player by 0 1 0", "[teleport OBJ by dx dy dz] object='Player' xyz=(0,1,0)"},
    {"teleport by 1 2 3", "[teleport OBJ x y z [yaw]] object='by' xyz=(1,2,3)"},
    {"place ClownEnemy 2.5 -30 from Player",
     "[place OBJ DIST ANGLE from OBJ2] object='ClownEnemy' object2='Player' number=2.5 angle=-30"},
    {"press Jump", "[press NAME] name='Jump'"},
    {"hold Fire", "[hold NAME] name='Fire'"},
    {"release Fire", "[release NAME] name='Fire'"},
    {"axis Horizontal -1", "[axis NAME VALUE] name='Horizontal' number=-1"},
    {"key down E", "[key down KEY] name='E'"},
    {"key up Escape", "[key up KEY] name='Escape'"},
    {"tap 1", "[tap KEY] name='1'"},
    {"device tap key G", "[device tap key|mouse|pad NAME] name='G' text='key'"},
    {"device down mouse left", "[device down key|mouse|pad NAME] name='left' text='mouse'"},
    {"device up pad dpup", "[device up key|mouse|pad NAME] name='dpup' text='pad'"},
    {"choose Difficulty 2", "[choose OBJ INDEX] object='Difficulty' integer=2"},
    {"slide Volume 0.75", "[slide OBJ VALUE] object='Volume' number=0.75"},
    {"expect log \"Gameplay Controller Awake\"",
     "[expect log \"TEXT\"] text='Gameplay Controller Awake'"},
    {"expect logcontains Awake", "[expect logcontains \"TEXT\"] text='Awake'"},
    {"expect nolog \"Game Failed\"", "[expect nolog \"TEXT\"] text='Game Failed'"},
    {"expect Player ZUL_PlayerHealth.Health == 100",
     "[expect OBJ PATH OP VALUE] object='Player' path='ZUL_PlayerHealth.Health' value=100"},
    {"expect Player Transform.position ~= (1,2,3) 0.1",
     "[expect OBJ PATH OP VALUE] object='Player' path='Transform.position' value=(1,2,3) op=~= "
     "tol=0.1"},
    {"expect Inv Inv.slots[1].item != null",
     "[expect OBJ PATH OP VALUE] object='Inv' path='Inv.slots[1].item' value=null op=!="},
    {"expect A Health.value > {B Health.value}",
     "[expect OBJ PATH OP VALUE] object='A' path='Health.value' value={B Health.value} op=>"},
    {"expect \"scene\" Level.index >= 2",
     "[expect OBJ PATH OP VALUE] object='scene' path='Level.index' value=2 op=>="},
    {"expect exists #Player", "[expect exists OBJ] object='#Player'"},
    {"expect missing Door", "[expect missing OBJ] object='Door'"},
    {"expect active A", "[expect active OBJ] object='A'"},
    {"expect inactive A", "[expect inactive OBJ] object='A'"},
    {"expect count ScaryClownAI < 2", "[expect count TYPE OP N] name='ScaryClownAI' value=2 op=<"},
    {"expect scene Gameplay", "[expect scene NAME] name='Gameplay'"},
    {"expect timescale == 0", "[expect timescale OP VALUE] value=0"},
    {"expect prefs HighScore > 10", "[expect prefs KEY OP VALUE] name='HighScore' value=10 op=>"},
    {"expect prefs Name == \"Ann\"", "[expect prefs KEY OP VALUE] name='Name' value=\"Ann\""},
    {"expect prefs Name absent", "[expect prefs KEY absent] name='Name'"},
    {"expect alpha FadePanel ~= 1 0.01",
     "[expect alpha OBJ OP VALUE] object='FadePanel' value=1 op=~= tol=0.01"},
    {"expect text Label \"Day 2\"", "[expect text OBJ \"TEXT\"] object='Label' text='Day 2'"},
    {"screenshot shots/day2.png", "[screenshot FILE] text='shots/day2.png'"},
    // Blanks, tabs and comments around the words.
    {"  frames\t3   # wait a bit", "[frames N] integer=3"},
    {"frames 3 #", "[frames N] integer=3"},
    {"expect exists #Tag # the tagged one", "[expect exists OBJ] object='#Tag'"},
    {"frames 2\r", "[frames N] integer=2"},
};

// Reports a mismatch and goes on to the next row, so one run shows the state of the whole table.
TEST(ScriptParse, GoodLinesFillTheirFields) {
  for (const GoodLine& row : kGoodLines) {
    const auto result = ParseScript(std::string("let V A B.c\n") + row.line, "t.ghs");
    const Script* script = AsScript(result);
    // Guards the indexing below. A size other than 2 means the row gave no command or more than
    // one; it is reported, and `continue` keeps the later rows running, where an ASSERT would end
    // the test.
    if (script == nullptr || script->commands.size() != 2) {
      ADD_FAILURE() << row.line << ": did not parse into one command";
      continue;
    }
    EXPECT_EQ(Summary(script->commands[1]), row.summary) << row.line;
    // Expects 2 for the rows with comments, tabs or a trailing '\r' too, so none of these may
    // shift the count.
    EXPECT_EQ(script->commands[1].line, 2) << row.line;
  }
}

// A whole script, possibly of several lines, and the full message it must produce, with the file
// name and line number.
struct BadScript {
  const char* text;
  const char* error;
};

// No 'let' is put in front here, so line numbers count from the row's own first line and a row
// that needs a variable declares it itself. The frame limit rows follow from seconds divided by
// frame time: 601 s at 1/60 s is 36060 frames, over the 36000 allowed, while 600 s in the good
// table is exactly 36000. In the row with two frametime lines, 18000.5 s would be about 1800
// frames at 10 s and pass; at the later 0.5 s it is 36001 and fails.
constexpr BadScript kBadScripts[] = {
    {"flarp", "t.ghs:1: unknown command 'flarp'"},
    {"\"frames\" 3", "t.ghs:1: unknown command '\"frames\"'"},
    {"load A\n\n# note\n  frames x", "t.ghs:4: frames needs a whole number of frames, got 'x'"},
    {"load A\r\nframes 1\r\nflarp\r\n", "t.ghs:3: unknown command 'flarp'"},
    {"frames -1", "t.ghs:1: frames needs a whole number of frames, got '-1'"},
    {"frames 1.5", "t.ghs:1: frames needs a whole number of frames, got '1.5'"},
    {"frames", "t.ghs:1: frames: missing N (usage: frames N)"},
    {"frames 1 2", "t.ghs:1: frames: unexpected '2' (usage: frames N)"},
    {"frames 3 #wait",
     "t.ghs:1: frames: unexpected '#wait' (a comment needs a space after '#') (usage: frames N)"},
    {"seed -1", "t.ghs:1: seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
    {"seed 18446744073709551616",
     "t.ghs:1: seed needs a whole number from 0 to 18446744073709551615, got "
     "'18446744073709551616'"},
    {"frametime 0", "t.ghs:1: frametime needs a number of seconds above 0, got '0'"},
    {"frametime -0.1", "t.ghs:1: frametime needs a number of seconds above 0, got '-0.1'"},
    {"seconds -1", "t.ghs:1: seconds needs a number of seconds (0 or more), got '-1'"},
    {"seconds inf", "t.ghs:1: seconds needs a number of seconds (0 or more), got 'inf'"},
    // The frame limits hold at parse time, at the frame time set by then.
    {"frametime 11", "t.ghs:1: frametime takes 1e-06 to 10 seconds, got '11'"},
    {"frametime 1e-7", "t.ghs:1: frametime takes 1e-06 to 10 seconds, got '1e-7'"},
    {"frames 1\nframes 36001", "t.ghs:2: frames takes at most 36000 frames, got '36001'"},
    {"seconds 601",
     "t.ghs:1: seconds 601 s is 36060 frames at a frame time of 0.01666667 s; one command advances "
     "at most 36000 frames"},
    {"frametime 10\nseconds 3000\nframetime 0.5\nseconds 18000.5",
     "t.ghs:4: seconds 18000.5 s is 36001 frames at a frame time of 0.5 s; one command advances at "
     "most 36000 frames"},
    {"frametime 0.001\nuntil A B.c == 1 max 36.5",
     "t.ghs:2: until max 36.5 s is 36500 frames at a frame time of 0.001 s; one command advances at "
     "most 36000 frames"},
    {"until A B.c == 1 max 601",
     "t.ghs:1: until max 601 s is 36060 frames at a frame time of 0.01666667 s; one command "
     "advances at most 36000 frames"},
    {"prefs", "t.ghs:1: prefs needs 'clear' or 'set'"},
    {"prefs wipe", "t.ghs:1: prefs needs 'clear' or 'set', got 'wipe'"},
    {"prefs clear now", "t.ghs:1: prefs: unexpected 'now' (usage: prefs clear)"},
    {"prefs set bool K 1", "t.ghs:1: prefs set needs the type int, float or string, got 'bool'"},
    {"prefs set int K 2147483648",
     "t.ghs:1: prefs set int needs a whole number from -2147483648 to 2147483647, got "
     "'2147483648'"},
    {"prefs set int K 1.5",
     "t.ghs:1: prefs set int needs a whole number from -2147483648 to 2147483647, got '1.5'"},
    {"prefs set float K 1e39", "t.ghs:1: prefs set float needs a number within float range, got '1e39'"},
    {"prefs set string K", "t.ghs:1: prefs: missing VALUE (usage: prefs set int|float|string KEY VALUE)"},
    {"set A B.c \"open", "t.ghs:1: unterminated quote in '\"open'"},
    {"set A B.c \"ends in \\", "t.ghs:1: unterminated quote in '\"ends in \\'"},
    {"set A B.c \"a\\nb\"",
     "t.ghs:1: unknown escape '\\n' in a quoted word (only \\\" and \\\\ are allowed)"},
    {"set A B.c \"x\"y", "t.ghs:1: a space must follow '\"x\"', got 'y'"},
    {"set A B.c ab\"c d\"", "t.ghs:1: stray '\"' inside 'ab\"c' (a quoted word starts with '\"')"},
    {"set A B.c {A B.c", "t.ghs:1: unterminated '{' in '{A B.c'"},
    {"set A B.c {A}", "t.ghs:1: '{OBJ PATH}' takes an object and a path, got '{A}'"},
    {"set A B.c {A B.c D}", "t.ghs:1: '{OBJ PATH}' takes an object and a path, got '{A B.c D}'"},
    {"set A B.c {A B}",
     "t.ghs:1: malformed path 'B' in '{A B}' (write COMPONENT.FIELD, with [INDEX] on list fields)"},
    {"set A B.c {\"\" B.c}", "t.ghs:1: empty object address '{\"\" B.c}'"},
    {"set A B.c (1,2)", "t.ghs:1: malformed vector '(1,2)' (write three numbers: (x,y,z))"},
    {"set A B.c (1,2,3,4)", "t.ghs:1: malformed vector '(1,2,3,4)' (write three numbers: (x,y,z))"},
    {"set A B.c (1,,3)", "t.ghs:1: malformed vector '(1,,3)': '' is not a number"},
    {"set A B.c (1,2,3", "t.ghs:1: unterminated '(' in '(1,2,3'"},
    {"set A B.c hello-world", "t.ghs:1: malformed value 'hello-world' (text goes in double quotes)"},
    {"set A B.c 0x10", "t.ghs:1: malformed value '0x10' (text goes in double quotes)"},
    {"set A B.c 1e999", "t.ghs:1: number out of range: '1e999'"},
    {"set A B.c @", "t.ghs:1: empty object address '@'"},
    {"set A B.c $V", "t.ghs:1: $V is used before any 'let V'"},
    {"set A B.c $V\nlet V A B.c", "t.ghs:1: $V is used before any 'let V'"},
    {"let V A B.c\nset A B.c $W", "t.ghs:2: $W is used before any 'let W'"},
    {"let V A B.c\nset A B.c $V+", "t.ghs:2: malformed variable '$V+' (write $NAME, $NAME+N or $NAME-N)"},
    {"let V A B.c\nset A B.c $V*2", "t.ghs:2: malformed variable '$V*2' (write $NAME, $NAME+N or $NAME-N)"},
    {"let $X A B.c", "t.ghs:1: let takes the name without '$': let X OBJ PATH"},
    {"set A Health 1",
     "t.ghs:1: malformed path 'Health' (write COMPONENT.FIELD, with [INDEX] on list fields)"},
    {"set A B[0].c 1",
     "t.ghs:1: malformed path 'B[0].c' (write COMPONENT.FIELD, with [INDEX] on list fields)"},
    {"set A B.c[-1] 1",
     "t.ghs:1: malformed path 'B.c[-1]' (write COMPONENT.FIELD, with [INDEX] on list fields)"},
    {"call A B.list[0]", "t.ghs:1: a method path cannot end in an index: 'B.list[0]'"},
    {"set A B.c", "t.ghs:1: set: missing VALUE (usage: set OBJ PATH VALUE)"},
    {"teleport Player 1 2", "t.ghs:1: teleport: missing z (usage: teleport OBJ x y z [yaw])"},
    {"teleport Player 1 2 3 4 5", "t.ghs:1: teleport: unexpected '5' (usage: teleport OBJ x y z [yaw])"},
    {"teleport Player by 1 2 x", "t.ghs:1: teleport by needs numbers for dx dy dz, got 'x'"},
    {"place A 1 2 to B",
     "t.ghs:1: place: expected 'from', got 'to' (usage: place OBJ DIST ANGLE from OBJ2)"},
    {"place A -1 2 from B", "t.ghs:1: place needs a distance (0 or more), got '-1'"},
    {"spawn Crate at 1 2", "t.ghs:1: spawn: missing z (usage: spawn TEMPLATE [NAME] [at x y z])"},
    {"spawn ../secret", "t.ghs:1: spawn needs a name inside the content folder, got '../secret'"},
    {"load /etc/passwd", "t.ghs:1: load needs a name inside the content folder, got '/etc/passwd'"},
    {"create A/B",
     "t.ghs:1: create needs an object name without '/' that does not start with '#', '*', '@' or "
     "'$', got 'A/B'"},
    {"create A under", "t.ghs:1: create: missing OBJ (usage: create NAME [under OBJ])"},
    {"send Door 1", "t.ghs:1: send needs a name made of letters, digits and '_', got '1'"},
    {"expect", "t.ghs:1: expect needs something to check (usage: expect OBJ PATH OP VALUE)"},
    {"expect log", "t.ghs:1: expect: missing \"TEXT\" (usage: expect log \"TEXT\")"},
    {"expect log Game Failed",
     "t.ghs:1: expect: unexpected 'Failed' (usage: expect log \"TEXT\"); an object named 'log' must "
     "be quoted: expect \"log\" PATH OP VALUE"},
    {"expect exists", "t.ghs:1: expect: missing OBJ (usage: expect exists OBJ)"},
    {"expect exists #", "t.ghs:1: expect: missing OBJ (usage: expect exists OBJ)"},
    {"expect exists *", "t.ghs:1: object address '*' needs a name after '*'"},
    {"expect exists A//B", "t.ghs:1: object path 'A//B' has an empty step"},
    {"expect exists @Door",
     "t.ghs:1: object address '@Door' starts with '@' (write the address itself, e.g. Player, A/B, "
     "#Tag or *Type)"},
    {"expect exists \"\"", "t.ghs:1: empty object address '\"\"'"},
    {"expect Player", "t.ghs:1: expect: missing PATH (usage: expect OBJ PATH OP VALUE)"},
    {"expect Player Health.value = 1",
     "t.ghs:1: unknown comparison '=' (use ==, !=, <, <=, >, >= or ~=)"},
    {"expect Player Health.value ~= 80",
     "t.ghs:1: expect: missing TOL (~= takes VALUE TOL) (usage: expect OBJ PATH OP VALUE)"},
    {"expect Player Health.value ~= 80 -1",
     "t.ghs:1: ~= needs a tolerance (0 or more) after the value, got '-1'"},
    {"expect Player Health.value < \"x\"", "t.ghs:1: '<' needs a number here, got '\"x\"'"},
    {"expect Player Health.value ~= true 1",
     "t.ghs:1: '~=' needs a number or a vector here, got 'true'"},
    {"expect timescale == true", "t.ghs:1: '==' needs a number here, got 'true'"},
    {"expect alpha Panel ~= (1,1,1) 0", "t.ghs:1: '~=' needs a number here, got '(1,1,1)'"},
    {"expect count Foo == 1.5", "t.ghs:1: expect count needs a whole number, got '1.5'"},
    {"expect count Foo == -1", "t.ghs:1: expect count needs a whole number, got '-1'"},
    {"expect prefs K == true", "t.ghs:1: '==' needs a number or a string here, got 'true'"},
    {"expect prefs K absent now",
     "t.ghs:1: expect: unexpected 'now' (usage: expect prefs KEY absent); an object named 'prefs' "
     "must be quoted: expect \"prefs\" PATH OP VALUE"},
    {"key left A", "t.ghs:1: key needs 'down' or 'up', got 'left'"},
    {"device press key G", "t.ghs:1: device needs 'down', 'up' or 'tap', got 'press'"},
    {"device tap wheel y", "t.ghs:1: device needs key, mouse or pad, got 'wheel'"},
    {"device tap key nokey", "t.ghs:1: device key: unknown input 'nokey'"},
    {"device tap pad", "t.ghs:1: device: missing NAME (usage: device tap key|mouse|pad NAME)"},
    {"choose A 2147483648", "t.ghs:1: choose needs an index up to 2147483647, got 2147483648"},
    {"until A B.c == 1 max", "t.ghs:1: until: missing T (usage: until OBJ PATH OP VALUE [max T])"},
    {"until A B.c ~= 1 max 5", "t.ghs:1: ~= needs a tolerance (0 or more) after the value, got 'max'"},
    {"set A B.c 1\x01", "t.ghs:1: control character 0x1 in the line"},
    {"frames 1\rframes 2", "t.ghs:1: control character 0xd in the line"},
};

// Compares complete messages, so a change to the wording, a usage text or the way the offending
// word is quoted in the parser needs the same change in the table.
TEST(ScriptParse, BadLinesNameTheLineAndTheFault) {
  for (const BadScript& row : kBadScripts) {
    EXPECT_EQ(ErrorOf(row.text), row.error) << row.text;
  }
}

TEST(ScriptParse, ErrorCarriesItsLineNumber) {
  const auto result = ParseScript("frames 1\n\nflarp\n", "dir/t.ghs");
  ASSERT_TRUE(std::holds_alternative<ParseError>(result));
  EXPECT_EQ(std::get<ParseError>(result).line, 3);
  EXPECT_EQ(std::get<ParseError>(result).message, "dir/t.ghs:3: unknown command 'flarp'");
}

TEST(ScriptParse, ExampleScriptParses) {
  const char* text = R"(prefs clear
load Gameplay
frames 1
expect log "Gameplay Controller Awake"
expect Player ZUL_PlayerHealth.Health == 100
call ClownEnemy ScaryClownAI.SetFinalAttack
seconds 3.2
expect log "Game Failed"
expect *GamePlayController GamePlayController.CurrentDayCount == 2
expect Player ZUL_PlayerHealth.Health == 80
)";
  const auto result = ParseScript(text, "example.ghs");
  const Script* script = AsScript(result);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->file, "example.ghs");
  // One entry per script line, in order. The word 'expect' alone does not settle the command: the
  // log form gives ExpectLog, and the object and path form gives ExpectValue.
  const Cmd expected[] = {Cmd::PrefsClear, Cmd::Load,        Cmd::Frames,      Cmd::ExpectLog,
                          Cmd::ExpectValue, Cmd::Call,       Cmd::Seconds,     Cmd::ExpectLog,
                          Cmd::ExpectValue, Cmd::ExpectValue};
  // An ASSERT, because the loop and the commands[8] below index the list and must not run past a
  // shorter one.
  ASSERT_EQ(script->commands.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // With no blank or comment lines in the text, the command at index i stands on line i + 1.
    EXPECT_EQ(script->commands[i].cmd, expected[i]) << "line " << i + 1;
    EXPECT_EQ(script->commands[i].line, static_cast<int>(i) + 1);
  }
  // Index 8 is the ninth line, the CurrentDayCount check. Its address keeps the leading '*', so
  // the parser stores the address as written and does not split off the marker.
  const Command& dayCount = script->commands[8];
  EXPECT_EQ(dayCount.object, "*GamePlayController");
  EXPECT_EQ(dayCount.path, "GamePlayController.CurrentDayCount");
  ASSERT_EQ(dayCount.values.size(), 1u);
  EXPECT_EQ(dayCount.values[0].kind, Value::Kind::Number);
  EXPECT_EQ(dayCount.values[0].number, 2);
}

TEST(ScriptParse, CommentsBlanksCrlfAndByteOrderMarkKeepLineNumbers) {
  const auto result = ParseScript(
      "\xEF\xBB\xBF# a comment\r\n\r\n   \t\r\nexpect log \"a # b\"  # trailing\r\n"
      "\t# indented comment\r\nframes 2",
      "t.ghs");
  const Script* script = AsScript(result);
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->commands.size(), 2u);
  EXPECT_EQ(script->commands[0].line, 4);
  EXPECT_EQ(script->commands[0].text, "a # b");  // no '\r' and the quoted '#' kept
  EXPECT_EQ(script->commands[1].line, 6);
  EXPECT_EQ(script->commands[1].integer, 2u);
}

// A script with nothing to run is a success with an empty command list, not a ParseError. The
// cases cover no text at all, bare line ends, a lone comment and blanks with CRLF.
TEST(ScriptParse, EmptyScriptHasNoCommands) {
  for (const char* text : {"", "\n\n", "# only a comment", "\r\n \t \r\n"}) {
    const auto result = ParseScript(text, "t.ghs");
    const Script* script = AsScript(result);
    ASSERT_NE(script, nullptr) << text;
    EXPECT_TRUE(script->commands.empty()) << text;
  }
}

// What FormatValue prints must parse back to the same value, or error messages would show
// values a script cannot write.
TEST(ScriptFormat, ValuesRoundTrip) {
  // Chosen for what printing could lose: a whole number beyond 64 bits, the most negative finite
  // double, a real tab and escaped quotes inside a string, an address that needs quotes because of
  // its blank, and a '}' inside quotes that must not close the braces.
  const char* written[] = {
      "0",    "-0.5",  "0.1", "1e-300", "123456789012345680000", "-1.7976931348623157e+308",
      "true", "false", "null", "Hard", "\"\"",   "\"tab\there \\\"q\\\" \\\\\"",
      "(0.1,-2,3e10)", "@Lamp", "@\"Main Door\"", "@#Tag", "@A/B",  "@\"a\\\"b\"",
      "$V", "$V+2", "$V-1.5", "$V+1e-05", "{A B.c[3].d}", "{\"Main Door\" Door.isOpen}",
      "{\"a}b\" C.d}",
  };
  for (const char* text : written) {
    const auto first = ParseScript(std::string("let V A B.c\nset A B.c ") + text, "t.ghs");
    const Script* script = AsScript(first);
    ASSERT_NE(script, nullptr) << text;
    // The 'set' command is the second one, after the 'let', and holds its single value at index 0.
    // at() throws if either is absent, which the test framework reports as a failure.
    const Value& value = script->commands.at(1).values.at(0);
    const std::string printed = FormatValue(value);
    const auto second = ParseScript("let V A B.c\nset A B.c " + printed, "t.ghs");
    const Script* again = AsScript(second);
    ASSERT_NE(again, nullptr) << text << " printed as " << printed;
    // Compares the parsed values and not the text, so a number may be printed in another spelling
    // as long as it reads back equal. Both the source text and the printed form are shown on
    // failure, since either step may be the one that broke.
    EXPECT_EQ(again->commands.at(1).values.at(0), value) << text << " printed as " << printed;
  }
}

// Pins the printed text itself, which the round trip leaves free. Blanks without meaning are
// dropped, so "(1, 2, 3)" prints as "(1,2,3)" and "{ A   B.c }" as "{A B.c}", while quotes and the
// blanks inside them stay.
TEST(ScriptFormat, PrintsAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "3"},          {"-0.5", "-0.5"},         {"(1, 2, 3)", "(1,2,3)"},
      {"\"a b\"", "\"a b\""}, {"@\"Main Door\"", "@\"Main Door\""}, {"$V-1", "$V-1"},
      {"{ A   B.c }", "{A B.c}"},
  };
  for (const auto& [text, printed] : cases) {
    const auto result = ParseScript(std::string("let V A B.c\nset A B.c ") + text, "t.ghs");
    const Script* script = AsScript(result);
    ASSERT_NE(script, nullptr) << text;
    EXPECT_EQ(FormatValue(script->commands.at(1).values.at(0)), printed);
  }
}

TEST(ScriptPath, SplitsIntoSteps) {
  // The text splits at the dots, and an index belongs to the step it follows: "lootSlots[1]" is
  // one step with index 1, not two. A step without brackets has no index, which differs from index
  // 0.
  const auto path = ParsePath("ZUL_InventoryManager.lootSlots[1].itemQuantity");
  ASSERT_TRUE(path);
  const std::vector<PathSegment> expected = {
      {"ZUL_InventoryManager", std::nullopt}, {"lootSlots", 1}, {"itemQuantity", std::nullopt}};
  EXPECT_EQ(*path, expected);
  // 2147483647 is the largest index a path takes; one more is among the rejected paths in the next
  // test.
  const auto top = ParsePath("A.b[2147483647]");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->back().index, 2147483647);
}

TEST(ScriptPath, RejectsMalformedPaths) {
  // The cases cover a missing component or field, empty steps, an index on the component
  // ("A[0].b"), an index that is empty, negative, not a number, unclosed or too large, anything
  // after the closing bracket including a second index, and names that start with a digit or
  // contain a blank or '-'.
  for (const char* bad : {"", "A", "A.", ".b", "A..b", "A[0].b", "A.b[]", "A.b[x]", "A.b[-1]",
                          "A.b[1", "A.b[1]x", "A.b[1][2]", "A.b[2147483648]", "A.1b", "A.b c",
                          "A.b-c", "A .b"}) {
    EXPECT_FALSE(ParsePath(bad)) << bad;
  }
}

TEST(ScriptLoad, ReadsAFileAndNamesItInErrors) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "script_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path good = dir / "good.ghs";
  const std::filesystem::path bad = dir / "bad.ghs";
  // The stream is a temporary, destroyed at the end of the statement, which flushes and closes the
  // file before LoadScript opens it. Binary mode writes "\r\n" as given on platforms that would
  // otherwise translate line ends.
  std::ofstream(good, std::ios::binary) << "load Gameplay\r\nframes 2\r\n";
  std::ofstream(bad, std::ios::binary) << "load Gameplay\nframes two\n";

  const auto loaded = LoadScript(good);
  const Script* script = AsScript(loaded);
  ASSERT_NE(script, nullptr);
  // The script takes the path it was loaded from as its file name, and the errors below start with
  // it.
  EXPECT_EQ(script->file, good.string());
  ASSERT_EQ(script->commands.size(), 2u);
  EXPECT_EQ(script->commands[1].integer, 2u);

  const auto failed = LoadScript(bad);
  ASSERT_TRUE(std::holds_alternative<ParseError>(failed));
  EXPECT_EQ(std::get<ParseError>(failed).message,
            bad.string() + ":2: frames needs a whole number of frames, got 'two'");

  // A file that does not exist and a folder. The folder is a case of its own because on some
  // platforms a folder can be opened like a file and fails only when it is read.
  for (const std::filesystem::path& unreadable : {dir / "absent.ghs", dir}) {
    const auto missing = LoadScript(unreadable);
    ASSERT_TRUE(std::holds_alternative<ParseError>(missing)) << unreadable;
    EXPECT_EQ(std::get<ParseError>(missing).line, 0);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the path and ":0: cannot read". Whatever follows is left open.
    EXPECT_EQ(std::get<ParseError>(missing).message.rfind(unreadable.string() + ":0: cannot read", 0),
              0u)
        << std::get<ParseError>(missing).message;
  }
  std::filesystem::remove_all(dir);
}

// Input shaped to hurt a parser: deep nesting, runaway quotes, huge words. Each must end in a
// short error, not a crash, a hang or a message as long as the input.
TEST(ScriptParse, HostileInputFailsCleanly) {
  // The 100000 backslashes pair up into escaped ones, so the opening quote is never closed. The
  // run of nines carries an exponent too large for a 64-bit integer, and the index 99999999999 is
  // past the path limit of 2147483647. The last script puts its fault behind 200000 empty lines.
  const std::string hostile[] = {
      "set A B.c " + std::string(100000, '('),
      "set A B.c " + std::string(100000, '{'),
      "set A B.c " + std::string(100001, '"'),
      "set A B.c \"" + std::string(100000, '\\'),
      "flarp" + std::string(100000, 'x'),
      "set A B.c " + std::string(100000, '9') + "e99999999999999999999",
      "set A " + std::string(50000, 'a') + "." + std::string(50000, 'b') + "[99999999999]" + " 1",
      std::string("frames 1\n") + std::string(200000, '\n') + "flarp",
  };
  for (const std::string& text : hostile) {
    const std::string error = ErrorOf(text);
    EXPECT_NE(error, "(parsed)") << text.substr(0, 40);
    // Holds even where one word is 100000 characters long, so the parser must shorten the text it
    // quotes. The failure output is cut as well, to keep the test log readable if the limit is
    // broken.
    EXPECT_LT(error.size(), 400u) << error.substr(0, 200);
  }
  EXPECT_EQ(ErrorOf(std::string("frames 1\n") + std::string(200000, '\n') + "flarp"),
            "t.ghs:200002: unknown command 'flarp'");
  // A long word is cut at a character boundary, never inside a UTF-8 sequence.
  const std::string cut = ErrorOf("flarp" + std::string(54, 'x') + "\xC3\xA9\xC3\xA9");
  // "flarp" and 54 x make 59 bytes, so the first two-byte é takes bytes 60 and 61. A cut after 60
  // bytes would keep half of it; the expected text has the dots straight after the last x, with
  // the é left out whole.
  EXPECT_NE(cut.find("xxx...'"), std::string::npos) << cut;
}

}  // namespace
}  // namespace gh::scenario
