#pragma once
// Content files: project settings, scenes and templates as JSON, read through each component's
// description; and the dump of a running game as JSON.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

// A section of the dump that a subsystem adds (the save store, the game handler's level type...).
// The function returns JSON text.
void registerDumpSection(const std::string& name, std::function<std::string()> section);
void unregisterDumpSection(const std::string& name);
std::string dumpJson(Engine& engine);

// Builds the objects of a scene from its JSON text into `scene`, not yet live (they start when the
// engine makes the scene active; otherwise they are simply dropped with it). `file` names it in errors.
// Throws ContentError.
void loadSceneText(Engine& engine, const std::string& text, const std::string& file, Scene& scene);

// Every content error of one scene file (relative to the content directory) or one template (its path
// under templates/, without ".json"), one line each; the loader goes on after each. Nothing is run.
std::vector<std::string> checkSceneFile(Engine& engine, const std::string& file);
std::vector<std::string> checkTemplateFile(Engine& engine, const std::string& path);

// Reads a JSON file into text, or throws ContentError naming the file.
std::string readContentFile(const std::string& path);

}  // namespace engine
