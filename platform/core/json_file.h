// Reading JSON that comes from outside (scene files, prefabs, the build list, settings, harness
// values) with bounds: a file must be a readable regular file, and nesting stops at kMaxJsonDepth.
// Every failure is a LoadError naming the file, so it stays one line.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kr {

// Our own files nest about ten levels; 64 leaves room and keeps every recursive walk shallow.
inline constexpr int kMaxJsonDepth = 64;

// Reads a whole regular file of at most kMaxJsonFileBytes (platform/base/regular_file.h). False with
// a reason ("is a folder, not a file", "is not a regular file (a FIFO)", "cannot be read: ...").
bool readTextFile(const std::string& path, std::string& out, std::string& why);

// True when arrays and objects in `text` nest at most `limit` deep (brackets in strings don't count).
bool nestingWithin(std::string_view text, int limit = kMaxJsonDepth);

// Parses JSON text with nlohmann's parser; throws LoadError(file, "/", ...) when it is not JSON or
// nests too deep.
nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& file);
// Empties a value from its leaves up, leaving it null: about twice as fast as letting it go.
// nlohmann's destructor never recurses, so it moves the members of every array and object onto a
// stack of its own first (an allocation each); a value we read nests at most kMaxJsonDepth deep,
// so the plain recursion here is safe.
void releaseJson(nlohmann::ordered_json& value);
// Reads and parses a file; `what` names it in the error ("a readable scene file").
nlohmann::ordered_json parseJsonFile(const std::string& file, const std::string& what);

}  // namespace kr
