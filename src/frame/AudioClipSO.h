#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/ConfigReader.h"
#include "frame/Enums.h"
#include "platform/api/AudioClip.h"

struct SoundData {
    SoundType type = SoundType::GlassBreak;
    eng::AudioClipRef clip;
};

struct MusicData {
    MusicType type = MusicType::Casual;
    eng::AudioClipRef clip;
};

// The sound and music clips, indexed by SoundType and MusicType.
//   {"format": 1,
//    "soundDatas": [{"id": "GlassBreak", "file": "audio/glass_break.wav"}, ... 17 entries],
//    "musicDatas": [{"id": "Casual", "file": "audio/music_casual.wav"}]}
struct AudioClipSO {
    static constexpr const char* kFile = "config/audio.json";

    std::vector<eng::AudioClipRef> soundDatas;
    std::vector<eng::AudioClipRef> musicDatas;

    static std::shared_ptr<AudioClipSO> Read(ConfigReader& reader,
                                             const nlohmann::ordered_json& root);
};
