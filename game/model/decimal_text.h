// How every label shows a number: plain decimal digits, a minus sign when negative, no grouping
// and no locale (the same text on every phone).
#pragma once
#include <string>

namespace kr::game {

// std::to_string on an int never groups digits and ignores the locale.
inline std::string decimalText(int value) {
  return std::to_string(value);
}

}  // namespace kr::game
