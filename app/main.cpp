#include <string_view>

#include "persistence/SaveInspector.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveInspector(argc - 1, argv + 1);
  return 0;
}
