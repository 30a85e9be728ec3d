// Fuzzes the bounds of the one JSON reader that everything from outside goes through: a text either
// reads, nested at most kMaxJsonDepth deep, into a value that reads back the same from its own
// dump, or it fails with one line that names the file at its top. Nothing nested deeper ever gets
// to the parser, and a value read is freed whole when the loader lets it go.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core/json_file.h"
#include "platform/core/load_error.h"

namespace {

int depthOf(const nlohmann::ordered_json& v) {
  int deepest = 0;
  if (v.is_structured())
    for (auto& member : v) deepest = std::max(deepest, depthOf(member));
  return v.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = "fuzz/in put.json";
  nlohmann::ordered_json value;
  try {
    value = kr::parseJsonText(text, file);
  } catch (const kr::LoadError& e) {
    const std::string message = e.what();
    if (message.rfind(file + ": at /: ", 0) != 0) __builtin_trap();  // names the file and the top
    if (message.find('\n') != std::string::npos) __builtin_trap();   // one line, whatever the text held
    if (kr::nestingWithin(text) && message.find("valid JSON") == std::string::npos) __builtin_trap();
    return 0;
  } catch (...) {
    __builtin_trap();  // nothing but a load error leaves the reader
  }
  if (!kr::nestingWithin(text) || depthOf(value) > kr::kMaxJsonDepth) __builtin_trap();
  if (kr::parseJsonText(value.dump(), file) != value) __builtin_trap();
  // Releasing a read value frees all of it (the sanitizers see a leak or a double free) and leaves null.
  kr::releaseJson(value);
  if (!value.is_null()) __builtin_trap();
  return 0;
}
