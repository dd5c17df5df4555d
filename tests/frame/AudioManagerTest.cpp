#include <gtest/gtest.h>

#include <memory>

#include "frame/AssetHolder.h"
#include "frame/AudioClipSO.h"
#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAudio.h"

namespace {

// Managers of a game scene with generated clips: a short tone per sound, named after it.
struct AudioFixture : ::testing::Test {
    eng::Engine engine;
    std::shared_ptr<eng::NullAudioSystem> audio = std::make_shared<eng::NullAudioSystem>();
    std::shared_ptr<eng::NullHaptics> haptics = std::make_shared<eng::NullHaptics>();
    DataManager* data = nullptr;
    GameManager* game = nullptr;

    // The services are registered before any component is added, so what a component looks up
    // while it is being added is already there. The AudioManager is left to Start().
    AudioFixture() {
        auto clips = std::make_shared<AudioClipSO>();
        // Clips are pushed in enum order, so the clip at index i carries the name of sound type i.
        // The names the tests expect from Played() rest on that match.
        for (int i = 0; i < EnumCount<SoundType>(); ++i)
            clips->soundDatas.push_back(eng::AudioClip::FromSamples(
                std::string(EnumName(static_cast<SoundType>(i))), std::vector<float>(441, 0.25f)));
        clips->musicDatas.push_back(
            eng::AudioClip::FromSamples("Casual", std::vector<float>(4410)));
        auto assets = std::make_shared<ConfigAssets>();
        assets->audioClipSO = clips;
        engine.Services().Set<ConfigAssets>(assets);
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        engine.Services().Set<eng::IAudioSystem>(audio);
        engine.Services().Set<eng::IHaptics>(haptics);
        data = engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        game = engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    }
    AudioManager* Start() {
        return engine.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    }
    // Moves the engine on by frames * dt seconds at time scale 1; with the default dt, Step(49) is
    // about 4.9 s. While the game is paused the frames still run.
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
};

}  // namespace

TEST_F(AudioFixture, PlaysClipsByNumber) {
    AudioManager* am = Start();
    am->PlaySound(SoundType::CollectOrb);
    am->PlaySound(SoundType::Winning);
    am->PlaySound(SoundType::CollectOrb);  // one-shots overlap
    am->PlayMusic(MusicType::Casual);
    EXPECT_EQ(audio->Played("Sound"),
              (std::vector<std::string>{"CollectOrb", "Winning", "CollectOrb"}));
    EXPECT_EQ(audio->Played("Music"), std::vector<std::string>{"Casual"});
    EXPECT_TRUE(am->MusicAudioSource->GetLoop());
    EXPECT_EQ(haptics->initializeCount, 1);
}

TEST_F(AudioFixture, StoredSettingsApplyAtFirstActivation) {
    // Set before Start(), because the sources take their enabled state from the stored settings
    // when the manager is activated.
    data->gameData.isSoundOn = false;
    data->gameData.isMusicOn = false;
    AudioManager* am = Start();
    EXPECT_FALSE(am->SoundAudioSource->IsEnabled());
    EXPECT_FALSE(am->MusicAudioSource->IsEnabled());
    am->PlaySound(SoundType::Jump);
    am->PlayMusic(MusicType::Casual);
    EXPECT_TRUE(audio->Played("Sound").empty());
    EXPECT_FALSE(am->MusicAudioSource->IsPlaying());
}

TEST_F(AudioFixture, WinningDucksTheMusicEvenWithSoundOff) {
    AudioManager* am = Start();
    am->SetSoundState(false);
    EXPECT_FALSE(data->gameData.isSoundOn);
    am->PlayWinning();
    EXPECT_TRUE(audio->Played("Sound").empty());
    EXPECT_FLOAT_EQ(am->MusicAudioSource->GetVolume(), 0.32f);

    // Paused: the five seconds of game time do not run out.
    game->PauseGame();
    // 100 frames of 0.1 s make 10 s, twice the length of the ducking, so a timer that ignored the
    // pause would have restored the volume by now.
    Step(100);
    EXPECT_FLOAT_EQ(am->MusicAudioSource->GetVolume(), 0.32f);
    game->UnpauseGame();
    // 4.9 s of running time keeps the music low, and the two frames after it bring the total to
    // 5.1 s. Neither check sits at exactly 5.0 s, where float rounding of the summed steps could
    // tip it.
    Step(49);
    EXPECT_FLOAT_EQ(am->MusicAudioSource->GetVolume(), 0.32f);
    Step(2);
    EXPECT_FLOAT_EQ(am->MusicAudioSource->GetVolume(), 1.0f);
}

TEST_F(AudioFixture, MusicSwitchStopsAtOnceAndOnlySwitchesBackOn) {
    AudioManager* am = Start();
    am->PlayMusic(MusicType::Casual);
    am->SetMusicState(false);
    EXPECT_FALSE(am->MusicAudioSource->IsPlaying());
    EXPECT_FALSE(data->gameData.isMusicOn);
    am->SetMusicState(true);
    EXPECT_TRUE(am->MusicAudioSource->IsEnabled());
    EXPECT_TRUE(data->gameData.isMusicOn);
    // The track resumes through the player's own setting; the clip is still the one set.
    EXPECT_EQ(am->MusicAudioSource->GetClip()->name, "Casual");
}

TEST_F(AudioFixture, VibrationFollowsTheSetting) {
    AudioManager* am = Start();
    am->SetVibrateState(false);
    am->MakeVibrate(eng::HapticTypes::HeavyImpact);
    EXPECT_TRUE(haptics->played.empty());
    am->SetVibrateState(true);
    am->MakeVibrate(eng::HapticTypes::Failure);
    // Only the second call is listed: the one made while vibration was off was dropped, not kept
    // until it came back on.
    EXPECT_EQ(haptics->played, std::vector<eng::HapticTypes>{eng::HapticTypes::Failure});
}
