#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// Runs the audio device on SDL's disk driver and keeps a copy of every mixed
// frame as the driver writes it (the file itself is not needed), so that a
// test can tell what was heard after each of its calls. The driver runs
// about nine times faster than real time, or in real time for what the mixer
// times by the clock (fades).
//
// Once started, the device mixes only while the test waits for sound: it is
// held (paused) at the end of the mix that reaches the awaited frame, so that
// whatever the test does between waits (frames, checks of what plays or where
// the music is) meets the mixer where the wait left it, however long the
// test's thread is kept from running. Only the mixer's own clock-timed fades
// go on while it is held.
class Audio_recording
{
public:
  static constexpr int rate = 44100;

  // Call before the device opens.
  explicit Audio_recording(bool real_time = false)
  {
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
    {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value != nullptr ? value : "");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    if (real_time)
      unsetenv("SDL_DISKAUDIODELAY");
    else
      setenv("SDL_DISKAUDIODELAY", "5", 1);
  }

  // Call after the device closed.
  ~Audio_recording()
  {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (const auto& [name, value] : m_saved)
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
  }

  // Call once the device is open; it is held from then on until a wait.
  void start()
  {
    m_device = open_device();
    ASSERT_NE(m_device, 0u) << "no audio device is open";
    Mix_RegisterEffect(MIX_CHANNEL_POST, capture, nullptr, this);
    SDL_PauseAudioDevice(m_device, 1);
  }
  // Call before the device closes.
  void stop()
  {
    Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    if (m_device != 0)
      SDL_PauseAudioDevice(m_device, 0);
  }

  std::size_t frames()
  {
    std::lock_guard lock(m_mutex);
    return m_samples.size() / 2;
  }

  // Lets the mixer run until it has mixed that many frames in all, then
  // holds it there (at the end of that mix).
  void wait_until(std::size_t frames)
  {
    std::unique_lock lock(m_mutex);
    m_hold_at = frames;
    if (m_samples.size() / 2 < frames)
    {
      // Not under our lock: the audio thread takes it inside the device's.
      lock.unlock();
      SDL_PauseAudioDevice(m_device, 0);
      lock.lock();
    }
    bool reached = m_mixed.wait_for(lock, std::chrono::seconds(60), [&] { return m_samples.size() / 2 >= frames; });
    ASSERT_TRUE(reached) << "the mixer stopped mixing";
    lock.unlock();
    // The capture runs before the mixer's post-mix work (where the music
    // streams carry out what was asked) in the same mix: once that mix has
    // ended too, what the test asks next waits for the next mix, however
    // the two threads are scheduled.
    SDL_LockAudioDevice(m_device);
    SDL_UnlockAudioDevice(m_device);
  }
  // Lets the mixer run one mix at a time until the state it reports (read
  // between mixes) holds, within limit seconds of sound; whether it held.
  bool mix_until(const std::function<bool()>& state, double limit = 5.0)
  {
    const std::size_t end = frames() + std::size_t(limit * rate);
    while (!state())
    {
      if (frames() >= end)
        return false;
      wait_until(frames() + 1);
    }
    return true;
  }
  void wait_seconds(double seconds) { wait_until(frames() + std::size_t(seconds * rate)); }

  // One side (0 left, 1 right) of frames [from, to).
  std::vector<int> side(int channel, std::size_t from, std::size_t to)
  {
    std::lock_guard lock(m_mutex);
    std::vector<int> out;
    for (std::size_t frame = from; frame < to && 2 * frame + 1 < m_samples.size(); ++frame)
      out.push_back(m_samples[2 * frame + std::size_t(channel)]);
    return out;
  }

private:
  static void capture(int, void* stream, int length, void* self)
  {
    auto* recording = static_cast<Audio_recording*>(self);
    const auto* samples = static_cast<const std::int16_t*>(stream);
    {
      std::lock_guard lock(recording->m_mutex);
      recording->m_samples.insert(recording->m_samples.end(), samples, samples + length / 2);
      // On the audio thread the device's lock is already held, so this
      // takes effect from the next mix on.
      if (recording->m_samples.size() / 2 >= recording->m_hold_at)
        SDL_PauseAudioDevice(recording->m_device, 1);
    }
    recording->m_mixed.notify_all();
  }

  // The mixer's device, the one audio device open.
  static SDL_AudioDeviceID open_device()
  {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
      if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
        return id;
    return 0;
  }

  std::vector<std::pair<std::string, std::string>> m_saved;
  std::mutex m_mutex;
  std::condition_variable m_mixed;
  std::vector<std::int16_t> m_samples;
  SDL_AudioDeviceID m_device = 0;
  // Held from the start until the first wait.
  std::size_t m_hold_at = 0;
};

// Samples a second in every recording.
inline constexpr int rate = Audio_recording::rate;

inline int peak(const std::vector<int>& samples)
{
  int top = 0;
  for (int sample : samples)
    top = std::max(top, std::abs(sample));
  return top;
}

// The frequency of a tone from its rising zero crossings.
inline double frequency(const std::vector<int>& samples)
{
  int rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0)
      ++rising;
  return samples.empty() ? 0.0 : rising * double(Audio_recording::rate) / double(samples.size());
}

// The first frame at or after from whose sample is louder than the level.
inline std::size_t onset(const std::vector<int>& samples, int level = 200)
{
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > level)
      return i;
  return samples.size();
}

} // namespace Tavlin::Test
