// One pointer event of a frame: touch and mouse arrive as pointers with ids, so one finger never
// counts twice.
#pragma once

namespace kr {

struct PointerEvent {
  enum class Type { Down, Move, Up } type = Type::Down;
  int id = 0;          // 0 = mouse; touches have their own ids
  float x = 0, y = 0;  // canvas units
};

}  // namespace kr
