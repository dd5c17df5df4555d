#pragma once

#include <memory>
#include <string>

#include "platform/api/AudioClip.h"

namespace eng {

// One audio source: overlapping one-shots (sound effects) and / or one clip that plays, loops
// and stops (music). A switched-off player plays nothing and stops what it was playing; muting
// is done by switching off, volume is the player's level.
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    // Plays the clip once on top of whatever is playing.
    virtual void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f) = 0;

    virtual void SetClip(AudioClipRef clip) = 0;
    virtual AudioClipRef GetClip() const = 0;
    // Starts the current clip from the beginning.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;

    virtual void SetLoop(bool loop) = 0;
    virtual bool GetLoop() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;

    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // Designer setting: switching the player back on starts its clip again from the beginning.
    virtual void SetPlayOnEnable(bool play) = 0;
};

// Makes the players of the game: the effects player and the music player.
class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;
    virtual std::unique_ptr<IAudioPlayer> CreatePlayer(const std::string& name) = 0;
};

}  // namespace eng
