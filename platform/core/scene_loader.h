// Builds a scene from its JSON file: objects with their parts, prefabs with overrides, behaviours
// with their fields bound by name, buttons bound to handlers. Any fault throws one LoadError that
// names the file, the JSON path and what was expected there.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace kr {

class Engine;
class Scene;

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& file, const std::string& name,
                                     int buildIndex);
// The same from text already in memory (tests and the fuzz target).
std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& text, const std::string& file,
                                     const std::string& name, int buildIndex);
// The same from JSON already read, which the load takes apart (tests: a tree whose meshes hold their
// pieces as JSON values, not as text).
std::unique_ptr<Scene> loadSceneJson(Engine& engine, nlohmann::ordered_json& root, const std::string& file,
                                     const std::string& name, int buildIndex);

}  // namespace kr
