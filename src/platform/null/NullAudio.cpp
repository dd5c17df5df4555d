/*
 * Tracks the state a real player would have and writes each effective change to the shared
 * journal. Calls that change nothing audible, such as playing while disabled or stopping while
 * idle, leave no entry.
 */
#include "platform/null/NullAudio.h"

namespace eng {

void NullAudioPlayer::Record(AudioEvent::Kind kind, std::string clip, float value) {
    if (journal) journal->push_back({name, kind, std::move(clip), value});
}

void NullAudioPlayer::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!enabled || !clip) return;
    // Records the product of both volumes: a player at 0.5 with a scale of 0.5 gives 0.25.
    Record(AudioEvent::Kind::OneShot, clip->name, volume * volumeScale);
}

void NullAudioPlayer::Play() {
    if (!enabled || !current) return;
    playing = true;
    Record(AudioEvent::Kind::Play, current->name, volume);
}

void NullAudioPlayer::Stop() {
    if (!playing) return;
    playing = false;
    Record(AudioEvent::Kind::Stop);
}

void NullAudioPlayer::SetVolume(float value) {
    volume = value;
    Record(AudioEvent::Kind::Volume, {}, value);
}

void NullAudioPlayer::SetEnabled(bool value) {
    if (value == enabled) return;
    // Stops before the Disabled entry, so the journal reads Stop, then Disabled.
    if (!value) Stop();
    enabled = value;
    Record(value ? AudioEvent::Kind::Enabled : AudioEvent::Kind::Disabled);
    // Needs enabled to be set already, since Play returns early on a disabled player.
    if (value && playOnEnable) Play();
}

std::vector<std::string> NullAudioSystem::Played(const std::string& player) const {
    std::vector<std::string> out;
    for (const AudioEvent& e : Events())
        if (e.player == player &&
            (e.kind == AudioEvent::Kind::OneShot || e.kind == AudioEvent::Kind::Play))
            out.push_back(e.clip);
    return out;
}

}  // namespace eng
