#include "platform/audio/mix_capture.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/audio/audio_device.h"

namespace kr {
namespace {

// The hook is guarded by a mutex of our own: SDL_LockAudio() would not help, since SDL_mixer opens
// its device with SDL_OpenAudioDevice and SDL_LockAudio() only locks the legacy device 1.
std::mutex& captureMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const int16_t*, int)>& captureHook() {
  static std::function<void(const int16_t*, int)> hook;  // guarded by captureMutex()
  return hook;
}
// Lets the audio thread skip the mutex entirely when no one listens (the shipped game).
std::atomic<bool> g_listening{false};

}  // namespace

void setMixCapture(std::function<void(const int16_t* samples, int count)> capture) {
  std::function<void(const int16_t*, int)> old;
  {
    std::lock_guard<std::mutex> lock(captureMutex());
    old = std::exchange(captureHook(), std::move(capture));
    g_listening.store(static_cast<bool>(captureHook()), std::memory_order_release);
  }
  // `old` (and whatever it captured) is destroyed here, outside the lock.
}

namespace audio_detail {

void SDLCALL forwardMix(void*, Uint8* stream, int len) {
  if (!g_listening.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(captureMutex());
  // The device is opened as 16-bit stereo with no format changes allowed, so the stream is int16_t.
  if (captureHook()) captureHook()(reinterpret_cast<const int16_t*>(stream), len / 2);
}

}  // namespace audio_detail
}  // namespace kr
