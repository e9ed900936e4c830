// quork: the game. See --help.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/runner/Runner.h"
#include "persistence/SaveInspector.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "save") return runSaveInspector(argc - 1, argv + 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = engine::parseCommandLine(args);
  if (parsed.exit) {
    std::fputs(parsed.message.c_str(), parsed.exitCode ? stderr : stdout);
    return parsed.exitCode;
  }
  engine::installPresentation();  // the window layer, so that a missing display is found before anything starts
  return engine::runGame(parsed.options);
}
