/*
 * Checks the desktop audio system through SDL's disk driver, which writes the mixed output to a
 * file, so no sound card is needed. An audio test first sets the driver in the environment and
 * then builds the audio system, because SDL looks at these variables when audio opens. The results
 * are read from the written samples, the number of playing channels or the converted chunks. If
 * the disk driver cannot open, those tests skip themselves, while one test names a bogus driver on
 * purpose to reach the silent mode. The rumble test at the end compares plain values and opens no
 * audio.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/api/AudioClip.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/TempFolder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Puts SDL's audio on a driver for one test and restores the previous choice afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver, const std::string& diskFile = {}) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!diskFile.empty()) setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    ~AudioDriver() {
        if (previous.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }

private:
    // Empty when the variable was unset or blank before the test; the destructor then unsets it
    // instead of writing an empty value back.
    std::string previous;
};

// Makes a 440 Hz sine at 44100 samples a second, so the default 0.2 seconds is 8820 samples. The
// amplitude of 0.8 is about 26200 on the 16-bit scale, far above the 8000 that the loudness check
// asks for.
AudioClipRef Beep(double seconds = 0.2) {
    std::vector<float> s(static_cast<size_t>(44100 * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.8f * static_cast<float>(std::sin(2 * 3.14159265 * 440 * i / 44100.0));
    return AudioClip::FromSamples("beep", std::move(s));
}

// Loudest 16-bit sample the disk driver wrote.
int PeakOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    // Joins byte pairs with the low byte first; a lone last byte is left out, and an empty or
    // unreadable file gives 0. The absolute value is taken as int because bytes 00 80 make -32768,
    // whose positive value does not fit in 16 bits.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                         (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

TEST(SdlAudio, AnEffectPlayedReachesTheMixerOutput) {
    const TempFolder folder;
    const fs::path quiet = folder.path / "quiet.raw";
    const fs::path loud = folder.path / "loud.raw";
    for (const fs::path& file : {quiet, loud}) {
        // Declared before the audio system so that it is destroyed after it: the variables stay in
        // place for the system's whole life. Both go at the end of each pass, before either file
        // is measured.
        AudioDriver driver("disk", file.string());
        SdlAudioSystem audio(SUMBALL_TEST_DATA_DIR);
        if (audio.IsSilent()) GTEST_SKIP() << audio.SilentReason();
        auto player = audio.CreatePlayer("Sound");
        if (file == loud) player->PlayOneShot(Beep(), 1.0f);
        // The mixer runs in real time, so the wait must outlast the 200 ms beep.
        SDL_Delay(300);
    }
    // Nothing played: the output is silence; the beep: loud samples.
    EXPECT_LT(PeakOf(quiet), 50);
    EXPECT_GT(PeakOf(loud), 8000);
}

TEST(SdlAudio, SwitchedOffPlayerStopsAndPlaysNothing) {
    const TempFolder folder;
    const fs::path file = folder.path / "off.raw";
    {
        AudioDriver driver("disk", file.string());
        SdlAudioSystem audio(SUMBALL_TEST_DATA_DIR);
        if (audio.IsSilent()) GTEST_SKIP() << audio.SilentReason();
        auto music = audio.CreatePlayer("Music");
        // A full second, looped, cannot run out by itself, so only the switch-off explains the
        // change in IsPlaying.
        music->SetClip(Beep(1.0));
        music->SetLoop(true);
        music->Play();
        EXPECT_TRUE(music->IsPlaying());
        music->SetEnabled(false);
        EXPECT_FALSE(music->IsPlaying());
        // Both ways of starting sound are tried while the player is off, and neither may take a
        // channel.
        music->PlayOneShot(Beep(), 1.0f);
        music->Play();
        EXPECT_EQ(audio.PlayingChannels(), 0);
        SDL_Delay(200);
    }
}

TEST(SdlAudio, EveryShippedClipLoads) {
    const TempFolder folder;
    AudioDriver driver("disk", (folder.path / "load.raw").string());
    SdlAudioSystem audio(SUMBALL_TEST_DATA_DIR);
    if (audio.IsSilent()) GTEST_SKIP() << audio.SilentReason();
    const char* files[] = {"glass_break", "bonus_wall",    "collect_orb",     "crash",
                           "eat_enemy",   "fall",          "glass_shatter",   "jump",
                           "landing",     "obstacle_bump", "select_item",     "speed_boost",
                           "purchase",    "store_click",   "new_item_unlock", "store_item_click",
                           "winning",     "music_casual"};
    int mixRate = 0, mixChannels = 0;
    Uint16 mixFormat = 0;
    ASSERT_NE(Mix_QuerySpec(&mixRate, &mixFormat, &mixChannels), 0);
    // Bytes for one sample on every channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    const double mixFrameBytes = mixChannels * SDL_AUDIO_BITSIZE(mixFormat) / 8.0;
    for (const char* name : files) {
        const std::string path = std::string("audio/") + name + ".wav";
        const Mix_Chunk* chunk = audio.ChunkFor(AudioClip::FromFile(name, path));
        ASSERT_NE(chunk, nullptr) << name;
        // The chunk holds the whole clip in the mixer's format, its length unchanged.
        SDL_AudioSpec wav{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV((fs::path(SUMBALL_TEST_DATA_DIR) / path).string().c_str(), &wav,
                              &samples, &bytes),
                  nullptr);
        SDL_FreeWAV(samples);
        // Data bytes over frame size over rate: 88200 bytes of 16-bit mono at 44100 Hz are 88200 /
        // 2 / 44100 = 1 second. Comparing seconds rather than bytes lets the file and the mixer
        // differ in rate and channels.
        const double seconds =
            bytes / (wav.channels * SDL_AUDIO_BITSIZE(wav.format) / 8.0) / wav.freq;
        EXPECT_NEAR(chunk->alen / mixFrameBytes / mixRate, seconds, 0.01) << name;
    }
    // A file that is not there must come back as null, not as an empty chunk.
    EXPECT_EQ(audio.ChunkFor(AudioClip::FromFile("missing", "audio/not_there.wav")), nullptr);
}

TEST(SdlAudio, WithoutADeviceTheGameGoesOnSilently) {
    AudioDriver driver("no_such_driver");
    SdlAudioSystem audio(SUMBALL_TEST_DATA_DIR);
    ASSERT_TRUE(audio.IsSilent());
    auto music = audio.CreatePlayer("Music");
    music->SetClip(Beep(0.05));
    music->SetLoop(true);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());  // state is kept as if heard
    music->SetVolume(0.32f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.32f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
}

TEST(SdlHaptics, TheGamesThreeKindsRumbleDistinctly) {
    // RumbleFor is static, so neither a controller nor an SdlHaptics object is needed. Heavy
    // differs from medium by strength, failure from heavy by length.
    auto heavy = SdlHaptics::RumbleFor(HapticTypes::HeavyImpact);
    auto medium = SdlHaptics::RumbleFor(HapticTypes::MediumImpact);
    auto failure = SdlHaptics::RumbleFor(HapticTypes::Failure);
    EXPECT_GT(heavy.low, medium.low);
    EXPECT_GT(failure.milliseconds, heavy.milliseconds);
    EXPECT_GT(medium.milliseconds, 0u);
}

}  // namespace
}  // namespace eng
