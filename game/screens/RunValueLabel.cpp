/*
 * Drives three labels from one table, whose rows give the name, the scene field, the value to show
 * and what to do to the run afterwards. An instance holds no row: registerAs finds it by name to
 * bind the field, and onActivate finds it again through typeName().
 */
#include "game/screens/RunValueLabel.h"

#include "game/model/decimal_text.h"
#include "game/model/next_run.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

enum class Shows { Tally, Score };
enum class Then { Nothing, DropContinue, ClearTally };

struct Row {
  std::string_view name;
  const char* field;  // the label's field in the scene files
  Shows shows;
  Then then;  // the label's own duty, after showing
};

// clang-format off
constexpr Row kRows[] = {
  {"DeathMenuCoins", "coinText",  Shows::Tally, Then::DropContinue},
  {"DeathMenuScore", "scoreText", Shows::Score, Then::Nothing},
  {"EndMenuCoins",   "coinText",  Shows::Tally, Then::ClearTally},
};
// clang-format on

const Row* rowNamed(std::string_view name) {
  for (const Row& r : kRows)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

// Copies the names out of the table by index, so a new row also needs an entry here and a larger
// array in the header.
const std::string_view RunValueLabel::kNames[3] = {kRows[0].name, kRows[1].name, kRows[2].name};

void RunValueLabel::registerAs(TypeRegistry& types, std::string_view name) {
  const Row* row = rowNamed(name);
  // A name outside the table registers nothing and reports nothing.
  if (!row) return;
  BehaviourType type;
  type.name = std::string(name);
  type.create = [] { return std::make_unique<RunValueLabel>(); };
  TypeBuilder<RunValueLabel> t(type);
  t.field(row->field, &RunValueLabel::text);
  types.add(std::move(type));
}

void RunValueLabel::onActivate() {
  const Row* row = rowNamed(typeName());
  if (!row) return;
  NextRun run(engine());
  // Must come before the switch, because ClearTally resets the count read here.
  if (text) text->text = decimalText(row->shows == Shows::Tally ? run.tally() : run.score());
  // Runs even when the label field is null, so the run's state does not depend on the text being
  // there.
  switch (row->then) {
    case Then::Nothing:
      break;
    case Then::DropContinue:
      run.dropContinue();
      break;
    case Then::ClearTally:
      run.clearTally();
      break;
  }
}

}  // namespace kr::game
