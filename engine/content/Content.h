#pragma once
// Content files: project settings, scenes and templates as JSON, read through each component's
// description; and the dump of a running game as JSON.
#include <functional>
#include <string>

namespace engine {

class Engine;

// A section of the dump that a subsystem adds (the save store, the game handler's level type...).
// The function returns JSON text.
void registerDumpSection(const std::string& name, std::function<std::string()> section);
void unregisterDumpSection(const std::string& name);
std::string dumpJson(Engine& engine);

// Reads a JSON file into text, or throws ContentError naming the file.
std::string readContentFile(const std::string& path);

}  // namespace engine
