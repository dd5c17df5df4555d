#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// A sound: either a file of the data folder that the audio binding decodes, or samples made in
// code (a generated tone, a synthesised effect). Clips are shared and never change once built.
struct AudioClip {
    std::string name;
    std::string path;  // data-relative file; empty for a generated clip
    int sampleRate = 44100;
    int channels = 1;
    // Interleaved samples in -1..1; set for generated clips (and by a binding that has decoded
    // the file), empty otherwise.
    std::shared_ptr<const std::vector<float>> samples;

    bool IsGenerated() const { return path.empty(); }
    // Seconds; 0 when the samples are not known here.
    double Length() const {
        if (!samples || sampleRate <= 0 || channels <= 0) return 0.0;
        return static_cast<double>(samples->size()) / channels / sampleRate;
    }

    static std::shared_ptr<const AudioClip> FromFile(std::string name, std::string path) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->path = std::move(path);
        return clip;
    }
    static std::shared_ptr<const AudioClip> FromSamples(std::string name,
                                                        std::vector<float> samples,
                                                        int sampleRate = 44100, int channels = 1) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->sampleRate = sampleRate;
        clip->channels = channels;
        clip->samples = std::make_shared<const std::vector<float>>(std::move(samples));
        return clip;
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
