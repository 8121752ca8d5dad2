/*
 * Implements the two outputs behind AudioOutput. The SDL output pulls bytes through its device
 * callback, which calls Consume. The null output has no callback; instead every locked entry point
 * calls AdvanceNullDevice, which drains the queue by the steady clock time that has passed. Write
 * fills the pending_ queue up to capacity_ and waits on space_ while it is full. Flush raises
 * flushGeneration_ so that a waiting writer gives up. The clock is playedBytes_, which counts
 * consumed bytes including the silence played while the queue is empty.
 */
#include "AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{

bool IsFloat(const WAVEFORMATEX &f)
{
    return f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32;
}

bool IsSupported(const WAVEFORMATEX &f)
{
    // A zero nBlockAlign or rate is refused here because later code divides by both.
    return f.nChannels > 0 && f.nSamplesPerSec > 0 && f.nBlockAlign > 0 &&
           (IsFloat(f) || (f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample == 16));
}

// The silent output: nothing is heard, but samples leave at the format's rate.
class NullOutput final : public AudioOutput
{
  public:
    explicit NullOutput(const WAVEFORMATEX &f) : AudioOutput(f, true) {}
    ~NullOutput() override = default;

  protected:
    void DevicePause(bool) override {}
};

class SdlOutput final : public AudioOutput
{
  public:
    SdlOutput(const WAVEFORMATEX &f, SDL_AudioDeviceID device) : AudioOutput(f, false), device_(device) {}
    ~SdlOutput() override
    {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static std::unique_ptr<AudioOutput> TryOpen(const WAVEFORMATEX &f)
    {
        // SDL would otherwise take SIGINT and SIGTERM for its event queue, which nobody reads
        // here, and the program could no longer be stopped by them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        SDL_AudioSpec wanted{};
        wanted.freq = int(f.nSamplesPerSec);
        wanted.format = IsFloat(f) ? AUDIO_F32SYS : AUDIO_S16SYS;
        // SDL's channel field is a byte, and the request is capped at eight channels.
        wanted.channels = uint8_t(std::min<int>(f.nChannels, 8));
        wanted.samples = 1024;
        wanted.callback = &SdlOutput::Callback;
        // The object exists before the device opens so its address can serve as the callback's
        // userdata; device_ stays 0 until then.
        auto output = std::unique_ptr<SdlOutput>(new SdlOutput(f, 0));
        wanted.userdata = output.get();
        SDL_AudioSpec got{};
        output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (output->device_ == 0) {
            output.reset(); // its destructor balances the subsystem
            return nullptr;
        }
        return output;
    }

  protected:
    void DevicePause(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

  private:
    static void Callback(void *self, Uint8 *stream, int length)
    {
        static_cast<SdlOutput *>(self)->Consume(stream, size_t(length));
    }

    SDL_AudioDeviceID device_;
};

std::atomic<bool> silent{false};

} // namespace

void AudioOutput::KeepSilent()
{
    silent = true;
}

// An unsupported format gives nullptr; every other failure, including a failed SDL open or
// KeepSilent, falls back to the null device.
std::unique_ptr<AudioOutput> AudioOutput::Open(const WAVEFORMATEX &format, Device device)
{
    if (!IsSupported(format))
        return nullptr;
    if (device == Device::System && !silent.load())
        if (auto sdl = SdlOutput::TryOpen(format))
            return sdl;
    return std::make_unique<NullOutput>(format);
}

// Hundredths of a decibel divided by 2000 is decibels over 20: -2000 gives 10^-1 = 0.1 and -600
// about 0.501, while -10000 gives exactly zero instead of 10^-5.
float AudioOutput::Gain(int32_t attenuation)
{
    attenuation = std::clamp(attenuation, -10000, 0);
    return attenuation <= -10000 ? 0.0f : float(std::pow(10.0, attenuation / 2000.0));
}

AudioOutput::AudioOutput(const WAVEFORMATEX &format, bool nullDevice)
    : format_(format), nullDevice_(nullDevice),
      capacity_(std::max<size_t>(format.nBlockAlign, size_t(format.nSamplesPerSec) * format.nBlockAlign / 4))
{
}

AudioOutput::~AudioOutput() = default;

// The lock parameter shows that the caller already holds mutex_. For example, 10500 us at 48000 Hz
// gives 504 frames, and the anchor moves by 504*1000000/48000 = 10500 us. Time too short for one
// frame leaves the anchor where it is, so that time carries over to the next call.
void AudioOutput::AdvanceNullDevice(std::unique_lock<std::mutex> &) const
{
    if (!nullDevice_ || !playing_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const int64_t elapsedUs =
        std::chrono::duration_cast<std::chrono::microseconds>(now - nullAnchor_).count();
    const int64_t frames = elapsedUs * int64_t(format_.nSamplesPerSec) / 1000000;
    if (frames <= 0)
        return;
    // Only whole frames leave; the anchor moves by exactly their duration.
    const size_t bytes = size_t(frames) * format_.nBlockAlign;
    const size_t taken = std::min(bytes, pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(taken));
    playedBytes_ += int64_t(bytes); // silence is played too once the queue runs dry
    nullAnchor_ += std::chrono::microseconds(frames * 1000000 / int64_t(format_.nSamplesPerSec));
}

bool AudioOutput::Write(const uint8_t *data, size_t bytes)
{
    std::unique_lock lock(mutex_);
    const uint64_t generation = flushGeneration_;
    while (bytes > 0) {
        AdvanceNullDevice(lock);
        // This is checked after each wait, so bytes that were queued before a Flush are discarded
        // by it, and the rest of the buffer is never written.
        if (generation != flushGeneration_)
            return false;
        const size_t room = pending_.size() < capacity_ ? capacity_ - pending_.size() : 0;
        if (room == 0) {
            // The null device has no callback to wake us: poll at a few milliseconds.
            space_.wait_for(lock, std::chrono::milliseconds(nullDevice_ ? 2 : 20));
            continue;
        }
        const size_t n = std::min(room, bytes);
        pending_.insert(pending_.end(), data, data + n);
        data += n;
        bytes -= n;
    }
    return true;
}

void AudioOutput::Consume(uint8_t *out, size_t bytes)
{
    // Runs on the SDL callback thread for the SDL device.
    std::unique_lock lock(mutex_);
    const size_t n = std::min(bytes, pending_.size());
    std::copy_n(pending_.begin(), n, out);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(n));
    ApplyGain(out, n);
    std::memset(out + n, 0, bytes - n);
    // The full requested length counts, silence included, so the clock keeps moving through an
    // underrun.
    playedBytes_ += int64_t(bytes);
    space_.notify_all();
}

void AudioOutput::ApplyGain(uint8_t *data, size_t bytes) const
{
    // Full volume leaves samples untouched; lower gains scale float samples directly and round
    // 16-bit ones, so 1000 at gain 0.5 becomes 500.
    if (gain_ >= 1.0f)
        return;
    if (IsFloat(format_)) {
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            float s;
            std::memcpy(&s, data + i, 4);
            s *= gain_;
            std::memcpy(data + i, &s, 4);
        }
    } else {
        for (size_t i = 0; i + 2 <= bytes; i += 2) {
            int16_t s;
            std::memcpy(&s, data + i, 2);
            s = int16_t(std::lround(s * gain_));
            std::memcpy(data + i, &s, 2);
        }
    }
}

void AudioOutput::Flush()
{
    std::unique_lock lock(mutex_);
    // Time elapsed up to the flush is first credited to the clock, then the queue is emptied.
    AdvanceNullDevice(lock);
    pending_.clear();
    ++flushGeneration_;
    space_.notify_all();
}

void AudioOutput::Play()
{
    {
        std::unique_lock lock(mutex_);
        if (playing_)
            return;
        playing_ = true;
        // The anchor restarts at now so the null device does not count paused time as played.
        nullAnchor_ = std::chrono::steady_clock::now();
    }
    // The device is paused or resumed after mutex_ is released, so that lock is not held across
    // the device call while the callback may be waiting for it.
    DevicePause(false);
}

void AudioOutput::Pause()
{
    {
        std::unique_lock lock(mutex_);
        // Credits the null device with time up to the pause before it stops counting.
        AdvanceNullDevice(lock);
        playing_ = false;
    }
    DevicePause(true);
}

void AudioOutput::SetVolume(int32_t attenuation)
{
    std::unique_lock lock(mutex_);
    attenuation_ = std::clamp(attenuation, -10000, 0);
    gain_ = Gain(attenuation_);
}

int32_t AudioOutput::Volume() const
{
    std::unique_lock lock(mutex_);
    return attenuation_;
}

int64_t AudioOutput::PlayedFrames() const
{
    std::unique_lock lock(mutex_);
    AdvanceNullDevice(lock);
    // For example, 96000 bytes with an 8-byte block are 12000 frames.
    return playedBytes_ / format_.nBlockAlign;
}

void AudioOutput::ResetPlayed()
{
    std::unique_lock lock(mutex_);
    // Advancing first keeps time from before the reset from being counted after it.
    AdvanceNullDevice(lock);
    playedBytes_ = 0;
}
