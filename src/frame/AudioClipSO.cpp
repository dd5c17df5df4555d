/*
 * Turns the audio config into two clip lists through one helper: ReadClips takes the enum as its
 * type parameter, and a clip is named after its enum value.
 */
#include "frame/AudioClipSO.h"

namespace {

template <class E>
std::vector<eng::AudioClipRef> ReadClips(ConfigReader& reader, const nlohmann::ordered_json& root,
                                         const char* key) {
    return reader.EnumList<E, eng::AudioClipRef>(
        root, "$", key, "id",
        [&reader](const nlohmann::ordered_json& entry, const std::string& path,
                  E value) -> std::optional<eng::AudioClipRef> {
            reader.CheckKnownKeys(entry, path, {"id", "file"});
            auto file = reader.DataFile(entry, path, "file");
            // An entry whose file could not be read from the config yields no clip.
            if (!file) return std::nullopt;
            return eng::AudioClip::FromFile(std::string(EnumName(value)), *file);
        });
}

}  // namespace

std::shared_ptr<AudioClipSO> AudioClipSO::Read(ConfigReader& reader,
                                               const nlohmann::ordered_json& root) {
    // The format key is allowed here, though its value is not read in this function.
    reader.CheckKnownKeys(root, "$", {"format", "soundDatas", "musicDatas"});
    auto so = std::make_shared<AudioClipSO>();
    so->soundDatas = ReadClips<SoundType>(reader, root, "soundDatas");
    so->musicDatas = ReadClips<MusicType>(reader, root, "musicDatas");
    return so;
}
