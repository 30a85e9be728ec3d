// Text from outside (paths, save keys and values, names from files) made safe to print or draw.
#pragma once
#include <string>
#include <string_view>

namespace kr {

// For one line of a log or an error: control bytes and bytes that are not UTF-8 become \n, \t,
// \xNN; valid UTF-8 stays as it is.
std::string printable(std::string_view text);

// For drawing and for JSON output: every byte sequence that is not valid UTF-8 becomes U+FFFD.
std::string repairUtf8(std::string_view text);

// True when `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(std::string_view text);

}  // namespace kr
