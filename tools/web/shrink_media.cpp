// shrink_media: the generated sounds and textures made smaller for the browser's download.
//
//   shrink_media <generated folder> <out folder>
//
// Copies <generated>/sounds and <generated>/textures into <out>, except:
//   - sound clips (16-bit PCM WAV at 44100 Hz) are halved to 22050 Hz, as the music already is: a
//     phone's speaker loses nothing, the download half the bytes. A two-tap average before dropping
//     every other sample keeps the fold-over down.
//   - opaque textures are written as JPEG (quality 90) beside no PNG, when that is at most 60% of the
//     PNG: the game reads `name.jpg` where `name.png` is missing. Textures with any transparency stay
//     PNG, as do the icons.
// Everything else is copied as it is. Each file goes to a temporary name and is renamed into place;
// a failure is one line on stderr and status 1.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return static_cast<bool>(in) || in.eof();
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

uint32_t u32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}

// A 16-bit PCM WAV at 44100 Hz, halved to 22050 Hz; false (and `out` untouched) for any other WAV.
bool halveWav(const std::string& in, std::string& out) {
  if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) return false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t dataAt = 0, dataSize = 0;
  for (size_t at = 12; at + 8 <= in.size();) {
    uint32_t size = u32(in, at + 4);
    if (at + 8 + size > in.size()) return false;
    if (in.compare(at, 4, "fmt ") == 0 && size >= 16) {
      format = u16(in, at + 8);
      channels = u16(in, at + 10);
      rate = u32(in, at + 12);
      bits = u16(in, at + 22);
    } else if (in.compare(at, 4, "data") == 0) {
      dataAt = at + 8;
      dataSize = size;
    }
    at += 8 + size + (size & 1);
  }
  if (format != 1 || bits != 16 || rate != 44100 || channels == 0 || dataAt == 0) return false;
  const size_t frames = dataSize / (2u * channels);
  std::string samples;
  for (size_t f = 0; f + 1 < frames; f += 2)
    for (uint16_t c = 0; c < channels; ++c) {
      auto at = [&](size_t frame) {
        return static_cast<int16_t>(u16(in, dataAt + (frame * channels + c) * 2));
      };
      put16(samples, static_cast<uint16_t>(static_cast<int16_t>((at(f) + at(f + 1)) / 2)));
    }
  out.clear();
  out += "RIFF";
  put32(out, static_cast<uint32_t>(36 + samples.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, channels);
  put32(out, 22050);
  put32(out, 22050u * channels * 2);
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out += "data";
  put32(out, static_cast<uint32_t>(samples.size()));
  out += samples;
  return true;
}

void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// An opaque picture as JPEG, when that is worth it; false keeps the PNG.
bool opaqueAsJpeg(const std::string& png, std::string& jpeg) {
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                          static_cast<int>(png.size()), &w, &h, &n, 0);
  if (!pixels) return false;
  bool opaque = n == 1 || n == 3;
  if (n == 4) {
    opaque = true;
    for (int i = 0; i < w * h && opaque; ++i) opaque = pixels[i * 4 + 3] == 255;
  }
  jpeg.clear();
  bool ok = false;
  if (opaque) {
    // JPEG has no alpha: the colour channels alone.
    std::vector<stbi_uc> rgb;
    int channels = n == 4 ? 3 : n;
    if (n == 4) {
      rgb.resize(static_cast<size_t>(w) * h * 3);
      for (int i = 0; i < w * h; ++i) std::memcpy(&rgb[static_cast<size_t>(i) * 3], &pixels[i * 4], 3);
    }
    ok = stbi_write_jpg_to_func(appendBytes, &jpeg, w, h, channels, n == 4 ? rgb.data() : pixels, 90) &&
         jpeg.size() * 10 <= png.size() * 6;
  }
  stbi_image_free(pixels);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shrink_media <generated folder> <out folder>\n");
    return 1;
  }
  const fs::path from = argv[1], to = argv[2];
  size_t before = 0, after = 0;
  for (const char* kind : {"sounds", "textures"}) {
    std::error_code ec;
    fs::create_directories(to / kind, ec);
    if (ec) {
      std::fprintf(stderr, "shrink_media: %s could not be made (%s)\n", (to / kind).c_str(),
                   ec.message().c_str());
      return 1;
    }
    // What the last run wrote that this one would not (a texture that became PNG again) goes.
    for (const auto& old : fs::directory_iterator(to / kind)) {
      fs::path stem = old.path().stem();
      bool kept = fs::exists(from / kind / old.path().filename()) ||
                  (old.path().extension() == ".jpg" && fs::exists(from / kind / (stem.string() + ".png")));
      if (!kept) fs::remove(old.path(), ec);
    }
    for (const auto& entry : fs::directory_iterator(from / kind, ec)) {
      if (!entry.is_regular_file()) continue;
      const fs::path name = entry.path().filename();
      std::string bytes, smaller;
      if (!readFile(entry.path(), bytes)) {
        std::fprintf(stderr, "shrink_media: %s could not be read\n", entry.path().c_str());
        return 1;
      }
      fs::path target = to / kind / name;
      const bool icon = name.string().find("icon") != std::string::npos;
      if (name.extension() == ".wav" && halveWav(bytes, smaller)) {
        bytes.swap(smaller);
      } else if (name.extension() == ".png" && !icon && opaqueAsJpeg(bytes, smaller)) {
        bytes.swap(smaller);
        fs::remove(target, ec);
        target = to / kind / (name.stem().string() + ".jpg");
      } else if (name.extension() == ".png") {
        fs::remove(to / kind / (name.stem().string() + ".jpg"), ec);
      }
      before += static_cast<size_t>(entry.file_size());
      after += bytes.size();
      if (!writeFile(target, bytes)) {
        std::fprintf(stderr, "shrink_media: %s could not be written\n", target.c_str());
        return 1;
      }
    }
    if (ec) {
      std::fprintf(stderr, "shrink_media: %s could not be listed (%s)\n", (from / kind).c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  std::printf("shrink_media: sounds and textures %.2f MB -> %.2f MB\n", before / 1e6, after / 1e6);
  return 0;
}
