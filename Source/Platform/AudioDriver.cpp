/*
 * Reads sound files into memory, decodes each at most once, and plays them through an SDL audio
 * device. The driver passes sample calls on to a cAudioMixer made in Open, while SDL's audio
 * thread pulls mixed frames from that mixer through Callback. The mixer lives from Open to Close,
 * but the device can be closed and opened in between without losing any voice. While there is no
 * mixer, sample calls do nothing or return a default.
 */
#include "Platform/AudioDriver.h"

#include <cstdio>

#include <SDL.h>

#include "Platform/Clock.h"

namespace Platform
{
cAudioFile::cAudioFile(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}

std::shared_ptr<const sPcmSound> cAudioFile::Decoded() const
{
    // Threads that ask at the same time wait for one decode. A failed decode also counts as done,
    // so later calls return null without trying again.
    std::call_once(m_decodeOnce, [this] {
        if (auto pcm = DecodeSoundFile(m_bytes.data(), m_bytes.size()))
            m_decoded = std::make_shared<const sPcmSound>(std::move(*pcm));
    });
    return m_decoded;
}

std::shared_ptr<const cAudioFile> ReadAudioFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    std::size_t got;
    // fread returns 0 both at the end and on an error; the ferror test below tells them apart and
    // discards a partly read file. An empty file gives an object without bytes, not null.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (std::ferror(file.get()))
        return nullptr;
    return std::make_shared<const cAudioFile>(std::move(bytes));
}

namespace
{
// Plays through an SDL audio device in 16-bit samples; SDL converts when the device differs.
class cSdlAudioDriver final : public IAudioDriver
{
public:
    bool Open(int rate, int bits, int channels) override
    {
        if (bits != 16 || (channels != 1 && channels != 2) || rate <= 0)
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_rate = rate;
        m_channels = channels;
        // The mixer has to exist before OpenDevice, because the callback uses it as soon as the
        // device is unpaused. If the device fails, the mixer and the SDL subsystem are both
        // undone.
        m_mixer = std::make_unique<cAudioMixer>(rate);
        if (!OpenDevice()) {
            m_mixer.reset();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void Close() override
    {
        if (!m_mixer)
            return;
        // The device goes first: once SDL has closed it, the callback no longer runs and the mixer
        // can be freed. The null test above makes a second Close harmless to SDL's count of
        // subsystem starts.
        CloseDevice();
        m_mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The -1 returned without a mixer is a handle the mixer's lookup rejects.
    SampleHandle AllocateSample() override { return m_mixer ? m_mixer->AddVoice() : -1; }
    void InitSample(SampleHandle sample) override { WithMixer([&](cAudioMixer& m) { m.Reset(sample); }); }

    bool SetSampleFile(SampleHandle sample, std::shared_ptr<const cAudioFile> file) override
    {
        // Decoded runs before SetSound takes the mixer's lock, so a slow first decode holds up the
        // caller but not the audio callback.
        return m_mixer && file && m_mixer->SetSound(sample, file->Decoded());
    }

    int GetSampleStatus(SampleHandle sample) override { return m_mixer ? m_mixer->GetStatus(sample) : SAMPLE_DONE; }

    void SetSampleVolumeLevels(SampleHandle sample, float left, float right) override
    {
        WithMixer([&](cAudioMixer& m) { m.SetVolume(sample, left, right); });
    }

    int GetSamplePlaybackRate(SampleHandle sample) override { return m_mixer ? m_mixer->GetRate(sample) : 0; }
    void SetSamplePlaybackRate(SampleHandle sample, int rate) override
    {
        WithMixer([&](cAudioMixer& m) { m.SetRate(sample, rate); });
    }
    void SetSampleLoopCount(SampleHandle sample, int count) override
    {
        WithMixer([&](cAudioMixer& m) { m.SetLoopCount(sample, count); });
    }
    void StartSample(SampleHandle sample) override { WithMixer([&](cAudioMixer& m) { m.Start(sample); }); }
    void EndSample(SampleHandle sample) override { WithMixer([&](cAudioMixer& m) { m.End(sample); }); }
    std::uint32_t GetMilliseconds() override { return TimeMs(); }

    // Only the device goes. Nothing calls Mix in the meantime, so playing voices stand still and
    // continue from the same position later.
    void ReleaseDevice() override { CloseDevice(); }
    // A device that is still open counts as success; before Open the answer is false.
    bool ReacquireDevice() override { return m_mixer && (m_device != 0 || OpenDevice()); }

private:
    template <class F>
    void WithMixer(F f)
    {
        if (m_mixer)
            f(*m_mixer);
    }

    bool OpenDevice()
    {
        SDL_AudioSpec wanted{};
        wanted.freq = m_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(m_channels);
        // Frames per callback: at 44100 Hz, 1024 frames last about 23 ms.
        wanted.samples = 1024;
        wanted.callback = &cSdlAudioDriver::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0)
            return false;
        // SDL opens devices paused; 0 starts the callbacks.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void CloseDevice()
    {
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        // Clearing the id lets CloseDevice run twice, as when Close follows ReleaseDevice, and
        // tells ReacquireDevice to open a new device.
        m_device = 0;
    }

    // Mixes in stereo and folds it down for a mono device.
    static void Callback(void* userData, Uint8* stream, int length)
    {
        auto* self = static_cast<cSdlAudioDriver*>(userData);
        // The length is in bytes: 4096 bytes of 16-bit stereo are 1024 frames, and of mono 2048.
        const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(std::int16_t) * self->m_channels);
        self->m_buffer.resize(frames * 2);
        self->m_mixer->Mix(self->m_buffer.data(), frames);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        if (self->m_channels == 2) {
            std::copy(self->m_buffer.begin(), self->m_buffer.end(), out);
            return;
        }
        // The two sides are added as int, so the sum cannot overflow 16 bits before it is halved:
        // 30000 and 20000 give 25000.
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = static_cast<std::int16_t>((self->m_buffer[2 * i] + self->m_buffer[2 * i + 1]) / 2);
    }

    int m_rate = 0;
    int m_channels = 2;
    SDL_AudioDeviceID m_device = 0;
    std::unique_ptr<cAudioMixer> m_mixer;
    std::vector<std::int16_t> m_buffer;  // used by the callback only
};
}

IAudioDriver& GetSdlAudioDriver()
{
    static cSdlAudioDriver driver;
    return driver;
}
}
