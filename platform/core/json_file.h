// Reading JSON that comes from outside (scene files, prefabs, the build list, settings, harness
// values) with bounds: a file must be a readable regular file, and nesting stops at kMaxJsonDepth.
// Every failure is a LoadError naming the file, so it stays one line.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/plain_json.h"

namespace kr {

// Our own files nest about ten levels; 64 leaves room and keeps every recursive walk shallow.
inline constexpr int kMaxJsonDepth = 64;

// Reads a whole regular file of at most kMaxJsonFileBytes (platform/base/regular_file.h). False with
// a reason ("is a folder, not a file", "is not a regular file (a FIFO)", "cannot be read: ...").
bool readTextFile(const std::string& path, std::string& out, std::string& why);

// True when arrays and objects in `text` nest at most `limit` deep (brackets in strings don't count).
bool nestingWithin(std::string_view text, int limit = kMaxJsonDepth);

// Parses JSON text; throws LoadError(file, "/", ...) when it is not JSON or nests too deep.
// Well-formed text takes a quick reader of our own; anything it leaves (an error, a \u escape, a
// repeated key, a number that may not fit) goes to nlohmann's parser, so the value and the error
// are always what that parser gives.
nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& file);
// The quick reader alone: true and the same value as nlohmann's parser, or false when it leaves the
// text to that parser (tests).
bool readJsonQuickly(std::string_view text, nlohmann::ordered_json& out);
// Scene files: as parseJsonText, but when the quick reader takes the text, the "pieces" of every
// object's mesh ({"objects": [{"mesh": {"pieces": [...]}, "children": [...]}]}), most of a level's
// text, are checked but not built: each is a binary value (which JSON text never yields) holding a
// record of its pieces (platform/core/piece_text.h) for the scene loader. Only plain text is taken so
// (strings of printable ASCII without escapes, the numbers of platform/core/plain_json.h); a file whose
// pieces are not plain, and text left to nlohmann's parser, come back as parseJsonText gives them.
nlohmann::ordered_json parseSceneJsonText(const std::string& text, const std::string& file);
// The quick reader of scene files alone (tests).
bool readSceneJsonQuickly(std::string_view text, nlohmann::ordered_json& out);
// Reads the value at `p` (and the white space round it) as the quick reader does and moves `p` past
// it; false where the quick reader would leave the text to nlohmann's parser.
bool readJsonValueQuickly(const char*& p, const char* end, nlohmann::ordered_json& out);
// The number at `p`, of the type and value the quick reader gives it; false where that reader would
// leave it to nlohmann's parser. `p` ends past whatever was looked at.
bool readJsonNumber(const char*& p, const char* end, nlohmann::ordered_json& out);
// Empties a value from its leaves up, leaving it null: about twice as fast as letting it go.
// nlohmann's destructor never recurses, so it moves the members of every array and object onto a
// stack of its own first (an allocation each); a value we read nests at most kMaxJsonDepth deep,
// so the plain recursion here is safe.
void releaseJson(nlohmann::ordered_json& value);
// Reads and parses a file; `what` names it in the error ("a readable scene file").
nlohmann::ordered_json parseJsonFile(const std::string& file, const std::string& what);

}  // namespace kr
