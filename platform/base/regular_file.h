// Reading the files the game opens (settings, scenes, prefabs, the build list, sounds, textures,
// fonts, harness scripts): only regular files, opened without blocking, and of a bounded size, so a
// FIFO never hangs the game and a huge file is refused before it is read.
#pragma once
#include <cstddef>
#include <string>

namespace kr {

inline constexpr std::size_t kMaxJsonFileBytes = std::size_t(64)
                                                 << 20;  // settings, scenes, prefabs, build list
inline constexpr std::size_t kMaxMediaFileBytes = std::size_t(32) << 20;   // a texture, a sound, a font
inline constexpr std::size_t kMaxScriptFileBytes = std::size_t(64) << 20;  // a harness script

// Opens `path` for reading without waiting (a FIFO with no writer, a device) and keeps it only
// when it is a regular file of at most `cap` bytes: the descriptor, blocking again, with `size`
// set; or -1 with `why` ("is not a regular file (a FIFO)", "is 2147483648 bytes, over the ...").
int openRegularFile(const std::string& path, std::size_t cap, std::string& why, std::size_t* size = nullptr);

// Reads a whole regular file of at most `cap` bytes into `out`. False with `why` as above, or
// "cannot be read: ..." or, when its bytes cannot be held in memory, "is too large to hold in memory".
// `why` is a phrase for "the file <path> ...".
bool readRegularFile(const std::string& path, std::size_t cap, std::string& out, std::string& why);

}  // namespace kr
