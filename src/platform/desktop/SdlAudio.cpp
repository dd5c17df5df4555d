/*
 * Plays audio clips through SDL2_mixer and turns haptic kinds into gamepad rumble. A player asks
 * the system for a clip's chunk; the system converts the clip on first use, keeps the result under
 * the clip's address, and the player starts it on a mixer channel. When no device opens, the
 * system marks itself silent, chunk lookups give null, and players keep their state and time their
 * clips by the clock. Players hold a reference to the system, so they have to be destroyed before
 * it.
 */
#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/Log.h"
#include "platform/desktop/SdlInput.h"

namespace eng {

namespace {
// Channels 0 to 7 are kept for the players' own clips, which leaves 32 - 8 = 24 for overlapping
// one-shots.
constexpr int kMixChannels = 32;
constexpr int kMaxReserved = 8;

// Samples in any format turned into the mixer's, kept in `out` at exactly their converted size.
// The conversion works in a buffer many times the input (sixteen times for our 22 kHz mono clips
// played at 44 kHz stereo), and a chunk the mixer loads itself keeps all of that: 11 MB for the
// music, of which 3 MB are sound. The scratch buffer is left uninitialised so that the part the
// conversion never reaches is never given pages.
Mix_Chunk* ConvertedChunk(const uint8_t* samples, size_t bytes, SDL_AudioFormat format,
                          int channels, int rate, std::vector<uint8_t>& out) {
    int mixRate = 0, mixChannels = 0;
    Uint16 mixFormat = 0;
    // The target format is asked of the mixer rather than assumed from what the constructor
    // requested.
    Mix_QuerySpec(&mixRate, &mixFormat, &mixChannels);
    SDL_AudioCVT cvt;
    if (bytes == 0 || channels <= 0 || channels > 255 || rate <= 0 ||
        SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, mixFormat,
                          static_cast<Uint8>(mixChannels), mixRate) < 0)
        return nullptr;
    // SDL converts in place, so the buffer needs len * len_mult bytes, not just room for the
    // input.
    const size_t scratchSize = bytes * static_cast<size_t>(std::max(1, cvt.len_mult));
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[scratchSize]);
    std::memcpy(scratch.get(), samples, bytes);
    cvt.buf = scratch.get();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    const size_t converted = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    out.assign(scratch.get(), scratch.get() + converted);
    // The mixer copies nothing here: the chunk points into `out`, which must outlive it and must
    // not be resized.
    return Mix_QuickLoad_RAW(out.data(), static_cast<Uint32>(out.size()));
}
}  // namespace

class SdlAudioPlayer : public IAudioPlayer {
public:
    SdlAudioPlayer(SdlAudioSystem& owner, std::string playerName, int ownChannel)
        : system(owner), name(std::move(playerName)), channel(ownChannel) {}
    ~SdlAudioPlayer() override { HaltAll(); }

    void PlayOneShot(const AudioClipRef& clip, float volumeScale) override {
        // A disabled player drops effects; they are not held back for later.
        if (!enabled || !clip) return;
        Mix_Chunk* chunk = system.ChunkFor(clip);
        if (!chunk) return;
        int ch = Mix_PlayChannel(-1, chunk, 0);
        if (ch < 0) return;  // every channel busy: this effect is dropped, as on a phone
        // A channel keeps the volume of its last user, so it is set for each effect. Volume 0.5
        // with scale 0.5 gives 0.25 * 128 = 32.
        Mix_Volume(ch, ToMixVolume(volume * volumeScale));
        // Without this pruning the list would gain an entry for each effect played.
        oneShotChannels.erase(std::remove_if(oneShotChannels.begin(), oneShotChannels.end(),
                                             [](int c) { return !Mix_Playing(c); }),
                              oneShotChannels.end());
        oneShotChannels.push_back(ch);
    }
    // Only the stored clip changes; the channel goes on with the old sound until Play or Stop.
    void SetClip(AudioClipRef clip) override { current = std::move(clip); }
    AudioClipRef GetClip() const override { return current; }
    void Play() override {
        if (!enabled || !current) return;
        // State is set before the chunk is looked up, so a silent system or a player without a
        // channel still counts as playing.
        playing = true;
        started = SDL_GetTicks64();
        Mix_Chunk* chunk = system.ChunkFor(current);
        if (!chunk || channel < 0) return;
        Mix_HaltChannel(channel);
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        Mix_Volume(channel, ToMixVolume(volume));
    }
    void Stop() override {
        playing = false;
        if (channel >= 0 && !system.silent) Mix_HaltChannel(channel);
    }
    bool IsPlaying() const override {
        if (!playing) return false;
        // The mixer knows when a clip has run out, while `playing` stays true until Stop or
        // disabling.
        if (!system.silent && channel >= 0) return Mix_Playing(channel) != 0;
        // Silent: a clip plays for its length, a looping one until stopped.
        if (loop || !current) return true;
        // For a 2.5 second clip started at tick 1000, tick 3400 gives 2.4 and still plays; tick
        // 3600 gives 2.6 and has ended.
        return static_cast<double>(SDL_GetTicks64() - started) / 1000.0 < current->Length();
    }
    void SetLoop(bool value) override { loop = value; }
    bool GetLoop() const override { return loop; }
    void SetVolume(float value) override {
        volume = std::clamp(value, 0.0f, 1.0f);
        if (!system.silent && channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
    }
    float GetVolume() const override { return volume; }
    void SetEnabled(bool value) override {
        // Setting the same value again must not restart the music through Play below.
        if (value == enabled) return;
        enabled = value;
        if (!enabled) {
            HaltAll();
            playing = false;
        } else if (playOnEnable && current) {
            Play();
        }
    }
    bool IsEnabled() const override { return enabled; }
    void SetPlayOnEnable(bool value) override { playOnEnable = value; }

private:
    static int ToMixVolume(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
    void HaltAll() {
        // When silent the mixer was never opened, so no channel is touched.
        if (system.silent) return;
        if (channel >= 0) Mix_HaltChannel(channel);
        for (int c : oneShotChannels) Mix_HaltChannel(c);
        oneShotChannels.clear();
    }

    SdlAudioSystem& system;
    std::string name;
    int channel;
    AudioClipRef current;
    std::vector<int> oneShotChannels;
    bool playing = false;
    bool loop = false;
    bool enabled = true;
    bool playOnEnable = false;
    float volume = 1.0f;
    uint64_t started = 0;
};

SdlAudioSystem::SdlAudioSystem(std::string folder) : dataFolder(std::move(folder)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            silent = true;
            silentReason = std::string("audio could not start: ") + SDL_GetError();
        } else {
            // Only a subsystem started here is shut down again in the destructor; one that was
            // already running is left to its owner.
            ownsAudioSubsystem = true;
        }
    }
    if (!silent && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        silent = true;
        silentReason = std::string("no sound device: ") + Mix_GetError();
    }
    if (silent) {
        Log::Warning("Sound is off for this run (" + silentReason + ")");
        return;
    }
    Mix_AllocateChannels(kMixChannels);
    // Reserved channels are passed over when a one-shot asks for any free channel (-1), so effects
    // cannot take a player's own channel.
    Mix_ReserveChannels(kMaxReserved);
}

SdlAudioSystem::~SdlAudioSystem() {
    if (!silent) {
        // Order matters: playback stops, chunks are freed, then clear() releases the sample
        // buffers they point into, and the mixer closes last.
        Mix_HaltChannel(-1);
        for (auto& [key, d] : decoded)
            if (d.chunk) Mix_FreeChunk(d.chunk);
        decoded.clear();
        Mix_CloseAudio();
    }
    // Outside the silent check on purpose: the subsystem may have started even though the mixer
    // then failed to open.
    if (ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioSystem::ReserveChannel() {
    // Numbers are not handed back when a player goes. After eight players the next gets -1: it can
    // still play one-shots, but its own clip is only timed, not heard.
    if (silent || reserved >= kMaxReserved) return -1;
    return reserved++;
}

std::unique_ptr<IAudioPlayer> SdlAudioSystem::CreatePlayer(const std::string& name) {
    return std::make_unique<SdlAudioPlayer>(*this, name, ReserveChannel());
}

int SdlAudioSystem::PlayingChannels() const {
    return silent ? 0 : Mix_Playing(-1);
}

Mix_Chunk* SdlAudioSystem::ChunkFor(const AudioClipRef& clip) {
    if (silent || !clip) return nullptr;
    auto it = decoded.find(clip.get());
    if (it != decoded.end()) {
        // An address alone does not identify a clip, since a new one can be allocated where a dead
        // one was; the weak pointer tells them apart.
        if (it->second.clip.lock() == clip) return it->second.chunk;
        Mix_HaltChannel(-1);  // a dead clip's address was reused; its chunk may not be playing
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        decoded.erase(it);
    }
    Decoded d;
    d.clip = clip;
    if (!clip->IsGenerated()) {
        std::filesystem::path file = std::filesystem::path(clip->path);
        if (file.is_relative()) file = std::filesystem::path(dataFolder) / file;
        SDL_AudioSpec wav{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        // WAV files are loaded through SDL so that they pass through ConvertedChunk and keep only
        // their converted size.
        if (SDL_LoadWAV(file.string().c_str(), &wav, &samples, &bytes)) {
            d.chunk = ConvertedChunk(samples, bytes, wav.format, wav.channels, wav.freq, d.buffer);
            SDL_FreeWAV(samples);
        } else {
            // Not a WAV file: the mixer's own decoders (OGG, MP3, ...) take it.
            d.chunk = Mix_LoadWAV(file.string().c_str());
        }
        if (!d.chunk && !reportedFailures[file.string()]) {
            reportedFailures[file.string()] = true;
            Log::Warning("Sound \"" + clip->name + "\" cannot be read from " + file.string() +
                         ": " + Mix_GetError());
        }
    } else if (clip->samples && !clip->samples->empty()) {
        d.chunk = ConvertedChunk(reinterpret_cast<const uint8_t*>(clip->samples->data()),
                                 clip->samples->size() * sizeof(float), AUDIO_F32SYS,
                                 clip->channels, clip->sampleRate, d.buffer);
    }
    Mix_Chunk* chunk = d.chunk;
    // Moving the vector keeps its heap block, so the chunk's pointer into the buffer stays valid.
    // A null chunk is stored too, so an unreadable file is not tried again for the same clip.
    decoded[clip.get()] = std::move(d);
    return chunk;
}

SdlHaptics::Rumble SdlHaptics::RumbleFor(HapticTypes kind) {
    switch (kind) {
        case HapticTypes::HeavyImpact:
            return {0xFFFF, 0xC000, 120};
        case HapticTypes::MediumImpact:
            return {0x9000, 0x7000, 70};
        case HapticTypes::LightImpact:
            return {0x4000, 0x3000, 40};
        case HapticTypes::Failure:
            return {0xE000, 0x3000, 300};
        case HapticTypes::Warning:
            return {0xA000, 0x3000, 200};
        case HapticTypes::Success:
            return {0x6000, 0x8000, 150};
        case HapticTypes::Selection:
            return {0x2000, 0x2000, 25};
    }
    // Reached only by a value outside the enum; gives zero strength and zero duration.
    return {};
}

void SdlHaptics::Play(HapticTypes kind) {
    SDL_GameController* pad = input.Gamepad();
    if (!pad) return;
    Rumble r = RumbleFor(kind);
    // Strengths run from 0 to 0xFFFF, and a new call replaces a rumble still running.
    SDL_GameControllerRumble(pad, r.low, r.high, r.milliseconds);
}

}  // namespace eng
