// Fuzzes the quick JSON reader against nlohmann's parser: whenever the quick reader takes a text,
// the parser must take it too and build the same value, down to each number's type and bits and
// each object's key order; whenever the parser refuses a text, the quick reader must refuse it.
// Each value the quick reader took is then released as the scene loader releases it. The scene
// files' reader, which leaves mesh pieces as text, must take only what the quick reader takes, and
// its pieces must read back as the quick reader's value has them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/json_file.h"
#include "platform/core/piece_text.h"

namespace {

// The value with every mesh's pieces that the scene reader left unbuilt read back from their texts.
nlohmann::ordered_json expandPieces(nlohmann::ordered_json value) {
  if (value.is_binary()) {
    const auto& record = value.get_binary();
    const uint8_t* at = record.data();
    std::string_view text;
    kr::PlainPiece plain;
    bool isPlain = false;
    std::string array = "[";
    while (kr::nextPiece(at, record.data() + record.size(), text, plain, isPlain))
      (array += array.size() > 1 ? "," : "") += text;
    nlohmann::ordered_json read;
    if (!kr::readJsonQuickly(array + "]", read)) __builtin_trap();
    return read;
  }
  if (value.is_structured())
    for (auto& member : value) member = expandPieces(member);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Deep nesting is refused before either reader runs; the parser's own recursion is not the subject.
  if (!kr::nestingWithin(text)) return 0;
  nlohmann::ordered_json quick;
  bool quickTook = kr::readJsonQuickly(text, quick);
  nlohmann::ordered_json scene;
  bool sceneTook = kr::readSceneJsonQuickly(text, scene);
  if (sceneTook && !quickTook) __builtin_trap();  // the scene reader took a text the quick reader leaves
  nlohmann::ordered_json parsed;
  bool parserTook = true;
  try {
    parsed = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception&) {
    parserTook = false;
  }
  if (!quickTook) return 0;           // left to the parser: nothing to compare
  if (!parserTook) __builtin_trap();  // the quick reader took a text the parser refuses
  // dump() tells 1 from 1.0 and keeps key order, so equal dumps mean the same value.
  if (quick.dump() != parsed.dump()) __builtin_trap();
  if (quick != parsed) __builtin_trap();
  if (sceneTook && expandPieces(scene).dump() != parsed.dump()) __builtin_trap();
  // Releasing a read value frees all of it (the sanitizers see a leak or a double free) and leaves null.
  kr::releaseJson(quick);
  if (!quick.is_null()) __builtin_trap();
  return 0;
}
