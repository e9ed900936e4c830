/*
 * Runs the whole game in this process from command-line arguments and checks exit codes, error
 * text, recordings and state dumps. A test writes content or input scripts under the temporary
 * directory, then calls run(), which parses the arguments and, unless parsing already decides the
 * result, plays the game with stderr captured. Bad input is expected to give exit code 2, and
 * outside --check a single line of text, which is why newlines are counted. Runs without --content
 * use the game's own content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runner/Runner.h"

namespace fs = std::filesystem;

namespace {

// Reads a whole file. One that cannot be opened gives an empty string rather than an error, so
// comparing two results also needs a check that they are not empty.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A content folder with the game's project settings and one scene file of the test's choosing.
fs::path contentWith(const std::string& name, const std::string& scene) {
  fs::path dir = fs::path(::testing::TempDir()) / ("content-" + name);
  // Starts from nothing, since a file left by an earlier run, such as the extra templates one test
  // writes, would otherwise still be there to be read.
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  fs::copy_file(fs::path(QUORK_SOURCE_DIR) / "content/project.json", dir / "project.json");
  // Each ofstream here is a temporary that closes at the end of its statement, so the files are
  // complete before the game opens them.
  std::ofstream(dir / "scenes/Menu.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes/Sandbox.json") << scene;
  std::ofstream(dir / "templates/Box.json") << R"({"name": "Box", "components": [{"type": "BoxCollider2D"}]})";
  return dir;
}

// err holds what the run wrote to stderr or, when parsing ended it, the parser's message, so tests
// check both in the same way.
struct Outcome {
  int code;
  std::string err;
};

Outcome run(std::vector<std::string> args) {
  auto parsed = engine::parseCommandLine(args);
  // Covers --help as well as bad arguments: the code is 0 for the first and 2 for the others, and
  // no game is started.
  if (parsed.exit) return {parsed.exitCode, parsed.message};
  // The tests count the newlines in the captured stderr, so the log is not to be echoed during the
  // run.
  parsed.options.echoLog = false;
  ::testing::internal::CaptureStderr();
  // Stored first because the next line ends the capture, and the game must have finished writing
  // by then.
  int code = engine::runGame(parsed.options);
  return {code, ::testing::internal::GetCapturedStderr()};
}

TEST(Runner, BadContentStopsWithOneLineNamingFileObjectAndField) {
  // expect is matched as a part of the output. Errors in an object give the file, the object's
  // path, the component in brackets and the field; a missing template is reported under its own
  // file name, and broken JSON without an object path.
  struct Case {
    const char* name;
    const char* scene;
    const char* expect;
  } cases[] = {
      {"field", R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider2D", "sizee": [1, 1]}]}]})",
       "scenes/Sandbox.json: /G [BoxCollider2D]: field 'sizee': unknown field of BoxCollider2D"},
      {"type", R"({"objects": [{"name": "G", "components": [{"type": "NoSuchThing"}]}]})",
       "scenes/Sandbox.json: /G: field 'components': unknown component type 'NoSuchThing'"},
      {"wrongtype", R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider2D", "size": "big"}]}]})",
       "scenes/Sandbox.json: /G [BoxCollider2D]: field 'size': expected an array of 2 numbers"},
      {"layer", R"({"objects": [{"name": "G", "layer": "Nowhere"}]})",
       "scenes/Sandbox.json: /G: field 'layer': unknown layer 'Nowhere'"},
      {"template", R"({"objects": [{"name": "G", "template": "Missing"}]})", "templates/Missing.json: cannot open the file"},
      {"json", R"({"objects": [)", "scenes/Sandbox.json: not valid JSON"},
      {"enum", R"({"objects": [{"name": "G", "components": [{"type": "Rigidbody2D", "bodyType": "Floaty"}]}]})",
       "unknown value 'Floaty' (one of: Dynamic, Kinematic, Static)"},
  };
  for (auto& c : cases) {
    auto dir = contentWith(c.name, c.scene);
    auto out = run({"--headless", "--content", dir.string(), "--scene", "Sandbox", "--frames", "1"});
    EXPECT_EQ(out.code, 2) << c.name;
    EXPECT_NE(out.err.find(c.expect), std::string::npos) << c.name << ": " << out.err;
    // Exactly one newline means that the run stops at the first error and adds no follow-up
    // messages.
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << c.name << ": " << out.err;
  }
}

TEST(Runner, HostileContentIsRefusedInOneLineNeverCrashesOrWraps) {
  // Builds a chain of 20000 objects, each the only child of the one before, with matching closers.
  // The JSON is therefore well formed and only its depth is refused, which must happen without
  // exhausting the stack.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += R"({"name": "G", "children": [)";
  deep += R"({"name": "G"})";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  // The numbers overflow at different stages. 1e400 is beyond a double and already fails as JSON,
  // while 1e39 fits a double but not a float, whose limit is about 3.4e38. 3000000000 is above
  // 2147483647, the top of a 32-bit int, and 18446744073709551615, the top of an unsigned 64-bit
  // integer, would turn into -1 if it wrapped.
  struct Case {
    std::string name;
    std::string scene;
    std::string expect;
  } cases[] = {
      {"deep", R"({"objects": [)" + deep + "]}", "objects are nested more than 64 deep"},
      {"beyonddouble", R"({"objects": [{"name": "G", "position": [1e400, 0]}]})", "scenes/Sandbox.json: not valid JSON"},
      {"bigfloat", R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider2D", "offset": [1e39, 0]}]}]})",
       "/G [BoxCollider2D]: field 'offset': the number is too large for a float"},
      {"bigint", R"({"objects": [{"name": "G", "components": [{"type": "Rigidbody2D", "constraints": 3000000000}]}]})",
       "field 'constraints': the number is out of range"},
      {"hugeint", R"({"objects": [{"name": "G", "components": [{"type": "Rigidbody2D", "constraints": 18446744073709551615}]}]})",
       "field 'constraints': the number is out of range"},
      {"enumnumber", R"({"objects": [{"name": "G", "components": [{"type": "Rigidbody2D", "bodyType": 7}]}]})",
       "field 'bodyType': no value is numbered 7"},
      {"sorting", R"({"objects": [{"name": "G", "components": [{"type": "SpriteRenderer", "sortingLayer": "Nowhere"}]}]})",
       "field 'sortingLayer': unknown sorting layer 'Nowhere'"},
      {"size", R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider2D", "size": [0, 1]}]}]})",
       "field 'size': must be above 0"},
      {"negsize", R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider2D", "size": [1, -2]}]}]})",
       "field 'size': must be above 0"},
      {"mass", R"({"objects": [{"name": "G", "components": [{"type": "Rigidbody2D", "mass": -1}]}]})",
       "field 'mass': must be above 0"},
      {"radius", R"({"objects": [{"name": "G", "components": [{"type": "CircleCollider2D", "radius": 0}]}]})",
       "field 'radius': must be above 0"},
      {"mask", R"({"objects": [{"name": "G", "components": [{"type": "AiFindEnemy", "targetRayCastLayers": -1}]}]})", "out of range"},
  };
  for (auto& c : cases) {
    auto dir = contentWith(c.name, c.scene);
    auto out = run({"--headless", "--content", dir.string(), "--scene", "Sandbox", "--frames", "1"});
    EXPECT_EQ(out.code, 2) << c.name;
    EXPECT_NE(out.err.find(c.expect), std::string::npos) << c.name << ": " << out.err;
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << c.name << ": " << out.err;
  }
}

TEST(Runner, APhysicsStepTooSmallToRunIsBadContent) {
  auto dir = contentWith("step", R"({"objects": []})");
  std::string project = slurp(dir / "project.json");
  size_t at = project.find("\"fixedTimestep\": 0.02");
  // The edit relies on the exact spelling of this setting in the game's own project.json. If that
  // changes, the test stops here instead of running with unedited settings.
  ASSERT_NE(at, std::string::npos);
  project.replace(at, std::string("\"fixedTimestep\": 0.02").size(), "\"fixedTimestep\": 1e-9");
  std::ofstream(dir / "project.json") << project;
  auto out = run({"--headless", "--content", dir.string(), "--scene", "Sandbox", "--frames", "1"});
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.err.find("project.json: fixedTimestep: must be from 0.001 to 1 seconds"), std::string::npos) << out.err;
}

TEST(Runner, BadArgumentsAndUnknownScenesExitWithTwo) {
  EXPECT_EQ(run({"--frobnicate"}).code, 2);
  EXPECT_EQ(run({"--frames", "ten"}).code, 2);
  EXPECT_EQ(run({"--frames", "1", "--seconds", "1"}).code, 2);
  auto out = run({"--headless", "--scene", "NoSuchScene", "--frames", "1"});
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.err.find("unknown scene 'NoSuchScene'"), std::string::npos);
  EXPECT_EQ(run({"--help"}).code, 0);
}

TEST(Runner, RunLengthsThatCannotBeRunAreRefusedInOneLine) {
  fs::path dir = fs::path(::testing::TempDir()) / "runner-lengths";
  // This makes a directory despite the name, for the case that passes a folder to --input.
  fs::create_directories(dir / "folder.txt");
  // The step cases lie on both sides of the allowed range: zero, negative and tiny values below
  // it, 0.34 and 0.5 above it. The run at the end of the test shows that 0.3333 is still accepted.
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "1e300"},                        // more frames than a long holds
      {"--seconds", "1e12"},                         // a run of millions of hours
      {"--fixed-dt", "1e-300", "--seconds", "1"},    // a step too small to count frames with
      {"--fixed-dt", "1e-9"},
      {"--fixed-dt", "0.5", "--seconds", "3"},       // longer than the game's longest frame
      {"--fixed-dt", "0.34"},
      {"--fixed-dt", "0"},
      {"--fixed-dt", "-0.1"},
      {"--fixed-dt", "nan"},
      {"--seconds", "inf"},
      {"--frames", "99999999999"},
      {"--frames", "-1"},
      {"--input", (dir / "folder.txt").string(), "--frames", "1"},  // a folder is no script
      {"--input", (dir / "missing.txt").string(), "--frames", "1"},
      {"--size", "1280"},
      {"--size", "1280x"},
      {"--size", "8x720"},
      {"--size", "1280x99999"},
  };
  for (auto args : cases) {
    std::string shown;
    for (auto& a : args) shown += a + " ";
    // Added after shown is built, so failure messages list just the arguments under test. args is
    // a copy, since cases is const.
    args.insert(args.begin(), "--headless");
    Outcome out = run(args);
    EXPECT_EQ(out.code, 2) << shown;
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << shown << out.err;
    EXPECT_TRUE(out.err.starts_with("quork: ")) << shown << out.err;
  }
  // The limits themselves still run.
  EXPECT_EQ(run({"--headless", "--scene", "Sandbox", "--fixed-dt", "0.3333", "--frames", "2", "--data-dir",
                 (dir / "data").string()})
                .code,
            0);
}

TEST(Runner, TheSandboxCrateComesToRestAndTwoRunsWithTheSameSeedAndScriptDumpTheSame) {
  fs::path dir = fs::path(::testing::TempDir()) / "runner-determinism";
  fs::create_directories(dir);
  // Each line of a script is a time in seconds, an action and its arguments.
  std::ofstream(dir / "script.txt") << "0.1 press Jump\n0.5 axis Horizontal 1\n1.0 release Jump\n";
  // Both runs share one data folder, so whatever the first leaves there must not show in the
  // second's dump. name picks the dump file.
  auto once = [&](const std::string& name) {
    auto out = run({"--headless", "--scene", "Sandbox", "--seconds", "3", "--seed", "9", "--data-dir", (dir / "data").string(),
                    "--input", (dir / "script.txt").string(), "--dump", (dir / name).string()});
    EXPECT_EQ(out.code, 0) << out.err;
    return slurp(dir / name);
  };
  std::string a = once("a.json"), b = once("b.json");
  // Guards the comparison: two missing dumps would both read as empty and match.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("\"path\": \"/Crate\""), std::string::npos);
  // Shows that the crate really moved into the trigger, so the equal dumps are not those of two
  // idle runs.
  EXPECT_NE(a.find("Crate entered TriggerZone"), std::string::npos);
}

TEST(Runner, ARecordedRunReplaysToTheSameDump) {
  fs::path dir = fs::path(::testing::TempDir()) / "runner-record";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A pad's stick and button, and the script's own pause and resume, are recorded once each.
  std::ofstream(dir / "script.txt") << "0.1 press Jump\n0.5 axis Horizontal 1\n1.0 release Jump\n1.5 axis Horizontal -0.5\n"
                                       "2.0 axis Horizontal 0\n2.1 padaxis 3 LeftX -0.25\n2.2 pad 3 A down\n2.4 pad 3 A up\n"
                                       "2.5 pause\n2.6 resume\n";
  auto out = run({"--headless", "--scene", "Sandbox", "--seconds", "3", "--seed", "9", "--data-dir", (dir / "data").string(),
                  "--input", (dir / "script.txt").string(), "--record", (dir / "rec.txt").string(), "--dump",
                  (dir / "a.json").string()});
  ASSERT_EQ(out.code, 0) << out.err;
  std::string recording = slurp(dir / "rec.txt");
  // The newlines on both sides make this match a whole line, so "seed 90" would not pass. The
  // actions below are searched with a leading space instead, because a time stands before them.
  EXPECT_NE(recording.find("\nseed 9\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nscene Sandbox\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" press Jump\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" axis Horizontal -0.5\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" padaxis 3 LeftX -0.25\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" pad 3 A down\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" pad 3 A up\n"), std::string::npos) << recording;
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
  };
  // A script's pause is both an input action and a change of the game's state, so it must not be
  // written once for each.
  EXPECT_EQ(count(recording, " pause\n"), 1u) << recording;
  EXPECT_EQ(count(recording, " resume\n"), 1u) << recording;
  // The recording alone, with neither seed nor scene on the command line, repeats the run.
  out = run({"--headless", "--seconds", "3", "--data-dir", (dir / "data").string(), "--input", (dir / "rec.txt").string(),
             "--record", (dir / "again.txt").string(), "--dump", (dir / "b.json").string()});
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(slurp(dir / "a.json"), slurp(dir / "b.json"));
  // Recording a replay must give the same recording again. Starting at the first newline leaves
  // the first line of each file out of the comparison.
  EXPECT_EQ(slurp(dir / "again.txt").substr(slurp(dir / "again.txt").find('\n')),
            recording.substr(recording.find('\n')));
}

TEST(Runner, CheckListsEveryContentErrorOneALine) {
  // Three errors in one scene: the checker goes on after each.
  auto dir = contentWith("check", R"({"objects": [
      {"name": "G", "components": [{"type": "BoxCollider2D", "size": [0, 1]}, {"type": "Rigidbody2D", "mass": "heavy"}]},
      {"name": "H", "layer": "Nowhere", "children": [{"name": "I", "tag": "NoTag"}]}]})");
  // Box.json from contentWith() stays beside the broken templates as the valid one that must go
  // unmentioned.
  std::ofstream(dir / "templates/Broken.json") << R"({"name": "Broken", "components": [{"type": "NoSuchThing"}]})";
  std::ofstream(dir / "templates/AlsoBroken.json") << R"({"name": "B", "components": [{"type": "Rigidbody2D", "mass": 0}]})";
  auto out = run({"--check", "--content", dir.string()});
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.err.find("scenes/Sandbox.json: /G [BoxCollider2D]: field 'size': must be above 0\n"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("scenes/Sandbox.json: /G [Rigidbody2D]: field 'mass': expected a number"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("scenes/Sandbox.json: /H: field 'layer': unknown layer 'Nowhere'\n"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("scenes/Sandbox.json: /H/I: field 'tag': unknown tag 'NoTag'"), std::string::npos) << out.err;
  // Looks just past each newline: either another error begins there, "content error: " being 15
  // characters long, or the output ends. A message broken over two lines would fail.
  for (size_t at = 0; (at = out.err.find('\n', at)) != std::string::npos; ++at)
    EXPECT_TRUE(out.err.compare(at + 1, 15, "content error: ") == 0 || at + 1 == out.err.size()) << "one error a line";
  EXPECT_NE(out.err.find("templates/Broken.json: /Broken: field 'components': unknown component type 'NoSuchThing'\n"),
            std::string::npos)
      << out.err;
  EXPECT_NE(out.err.find("templates/AlsoBroken.json"), std::string::npos) << out.err;
  EXPECT_EQ(out.err.find("templates/Box.json"), std::string::npos) << "a good template is no error";
  // The real content has none.
  auto good = run({"--check"});
  EXPECT_EQ(good.code, 0) << good.err;
}

TEST(Runner, HelpSaysWhatEveryOptionDoesAndListsTheScriptActions) {
  auto parsed = engine::parseCommandLine({"--help"});
  for (const char* option : {"--headless", "--scene", "--frames", "--seconds", "--fixed-dt", "--seed", "--data-dir",
                             "--content", "--input", "--record", "--check", "--dump", "--screenshot", "--windowed",
                             "--fullscreen", "--version"}) {
    // The two spaces before and the one after pick out the option's own entry in the list, not a
    // mention of it within another option's text.
    size_t at = parsed.message.find(std::string("  ") + option + " ");
    ASSERT_NE(at, std::string::npos) << option;
    std::string line = parsed.message.substr(at, parsed.message.find('\n', at) - at);
    // The slice begins with the two spaces, so for --seed, 6 characters long, more than 10
    // characters must follow the name.
    EXPECT_GT(line.size(), std::string(option).size() + 12) << "says what " << option << " does";
  }
  for (const char* action : {"press NAME", "release NAME", "axis NAME VALUE", "key KEYNAME", "click", "pad N BUTTON down|up",
                             "padaxis N AXIS VALUE", "pause", "resume"})
    EXPECT_NE(parsed.message.find(action), std::string::npos) << action;
}

TEST(Runner, ABadInputScriptNamesItsLine) {
  fs::path dir = fs::path(::testing::TempDir()) / "runner-script";
  fs::create_directories(dir);
  // The first line is valid, so the message must name the line that failed, counting from 1.
  std::ofstream(dir / "bad.txt") << "0.1 press Jump\nsoon press Jump\n";
  auto out = run({"--headless", "--frames", "1", "--input", (dir / "bad.txt").string()});
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.err.find("line 2"), std::string::npos) << out.err;
}

TEST(Runner, ABadPadLineStopsTheRunWithOneLineNamingFileAndLine) {
  fs::path dir = fs::path(::testing::TempDir()) / "runner-pad-script";
  fs::create_directories(dir);
  // Each entry breaks the form of one pad action. A button needs a pad number, a button name and
  // down or up, with nothing after; an axis needs a pad number, an axis name and one finite value
  // within range, which 1.5 is not.
  const char* bad[] = {
      "pad 0 A",                    // no down or up
      "pad 0 A pressed",            // neither
      "pad 0 Z down",               // no such button
      "pad 0 RightTrigger down",    // an axis
      "pad -1 A down",              // no such pad
      "pad one A down",             //
      "pad 99999999999 A down",     // too large a number
      "pad 0 A down now",           // more than the action
      "padaxis 0 LeftX",            // no value
      "padaxis 0 LeftZ 0.5",        // no such axis
      "padaxis 0 A 1",              // a button
      "padaxis 0 LeftX 1.5",        // out of range
      "padaxis 0 LeftX fast",       //
      "padaxis 0 LeftX nan",        //
      "padaxis 0 LeftX 0.5 0.5",    //
  };
  for (const char* line : bad) {
    fs::path file = dir / "bad.txt";
    std::ofstream(file) << "0.1 pad 0 A down\n0.2 " << line << "\n";
    auto out = run({"--headless", "--frames", "1", "--data-dir", (dir / "data").string(), "--input", file.string()});
    EXPECT_EQ(out.code, 2) << line;
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << line << ": " << out.err;
    EXPECT_TRUE(out.err.starts_with("quork: " + file.string() + ": line 2: ")) << line << ": " << out.err;
  }
  // Button and axis names are read in any case.
  std::ofstream(dir / "good.txt") << "0 pad 0 dpadleft down\n0 padaxis 2 righttrigger 0.75\n0.1 pad 0 DpadLeft up\n";
  // "dpadleft" and "DpadLeft" must both be accepted here, as must an axis name in lower case.
  EXPECT_EQ(run({"--headless", "--frames", "2", "--data-dir", (dir / "data").string(), "--input", (dir / "good.txt").string()}).code,
            0);
}

}  // namespace
