// Synthesises the game's sound effects and its looping music track into 16-bit mono WAV files.
//
//   sfxgen OUTPUT_FOLDER
//
// Everything is made from oscillators, noise and envelopes with a fixed seed, so running it again
// gives the same files byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Usage.h"

namespace {

// Builds each sound as a buffer of mono float samples at kRate and writes it out as a WAV file.
// Tone and Glide return functions of time that Mix samples and adds into a buffer, while
// NoiseBurst and Tinkles lay noise and short random notes over the same buffer. Layers may add up
// to more than 1 on the way, so the level must be set before WriteWav, which clamps. Effects get
// theirs from Normalise in main; Music scales itself and wraps its notes round the loop.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// A 32-bit xorshift generator giving values from -1 to 1. The seed must not be zero: shifts and
// xors would keep the state at zero and every value would be -1.
struct Noise {
    uint32_t state = 0x12345678u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds f(t) for t in [start, start + length) into out, growing it as needed.
void Mix(Samples& out, double start, double length, const std::function<float(double)>& f) {
    // f receives time counted from the layer's own start, not from the start of the buffer.
    // Positions are cut down to whole samples: start 0.06 and length 0.25 give first 1323 and
    // count 5512, so the buffer grows to at least 6835 samples. start must not be negative,
    // because it is converted to an unsigned index.
    size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) out[first + i] += f(static_cast<double>(i) / kRate);
}

// Rises in a straight line from 0 to 1 over attack seconds, then falls exponentially, to about 37%
// after each further decay seconds. It never quite reaches zero, so a layer ends where its length
// cuts it off. An attack of 0 skips the division and starts at full level.
float Env(double t, double attack, double decay) {
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Sine whose frequency glides from f0 to f1 over `length` (exponentially).
std::function<float(double)> Glide(double f0, double f1, double length, double attack, double decay,
                                   float gain) {
    return [=](double t) {
        // The phase in cycles is the integral of the gliding frequency f0 * exp(k * t);
        // multiplying the current frequency by t would bend the pitch wrongly. For 400 to 120 Hz
        // over 0.08 s, k is about -15.05 and the glide covers about 18.6 cycles. When f0 equals
        // f1, k is 0 and the plain f0 * t avoids dividing by it. Both frequencies must be above
        // zero for the logarithm.
        double k = std::log(f1 / f0) / length;
        double phase = std::abs(k) < 1e-9 ? f0 * t : f0 * (std::exp(k * t) - 1.0) / k;
        return gain * Env(t, attack, decay) * static_cast<float>(std::sin(2 * kPi * phase));
    };
}

std::function<float(double)> Tone(double f, double attack, double decay, float gain,
                                  double bright = 0.0) {
    return [=](double t) {
        // bright adds the second and third harmonics at a half and a quarter of its value, so 0.6
        // gives 0.3 and 0.15. The sum can therefore peak above gain.
        double s = std::sin(2 * kPi * f * t) + bright * std::sin(4 * kPi * f * t) * 0.5 +
                   bright * std::sin(6 * kPi * f * t) * 0.25;
        return gain * Env(t, attack, decay) * static_cast<float>(s);
    };
}

// Noise through a one-pole low-pass whose cut-off follows `cutoff(t)`.
void NoiseBurst(Samples& out, double start, double length, double attack, double decay, float gain,
                const std::function<double(double)>& cutoff, bool highPass, uint32_t seed) {
    Noise n{seed};
    float low = 0;
    // The noise and filter states carry over from one call to the next, so this relies on Mix
    // calling it once per sample in time order.
    Mix(out, start, length, [&](double t) {
        float x = n.Next();
        // Turns the cut-off into the share of the gap closed per sample: 3000 Hz gives about 0.57.
        // The high-pass output is whatever the low-pass leaves behind.
        double a = 1.0 - std::exp(-2 * kPi * cutoff(t) / kRate);
        low += static_cast<float>(a) * (x - low);
        float y = highPass ? x - low : low;
        return gain * Env(t, attack, decay) * y;
    });
}

// Scatters count short notes over spread seconds, each between 2500 and 6500 Hz. Each note draws
// its time first and its pitch second, so swapping the draws changes the sound for the same seed.
// A note lasts 0.25 s and may run past the spread, lengthening the buffer.
void Tinkles(Samples& out, double start, int count, double spread, uint32_t seed, float gain) {
    Noise n{seed};
    for (int i = 0; i < count; ++i) {
        double at = start + (n.Next() * 0.5 + 0.5) * spread;
        double f = 2500 + (n.Next() * 0.5 + 0.5) * 4000;
        Mix(out, at, 0.25, Tone(f, 0.001, 0.05, gain));
    }
}

// Equal temperament: 12 steps double the frequency, so 0 is 440 Hz, 12 is 880 Hz and -9 is middle
// C, about 261.6 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Scales the loudest sample to peak and leaves silence as it is, which avoids dividing by zero.
// The fades cover at most 110 samples, about 5 ms, and never more than a quarter of the sound, so
// the two cannot overlap.
void Normalise(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
    // Short fades keep the ends from clicking.
    size_t fade = std::min<size_t>(s.size() / 4, kRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    // Numbers go out as they lie in memory, so the machine must be little-endian, as WAV fields
    // are.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; one 16-bit channel takes
    // 2 bytes.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : s) {
        // Clamping first keeps a sample beyond full scale from overflowing 16 bits; 1 becomes
        // 32767 and -1 becomes -32767.
        int16_t x = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(x));
    }
    return static_cast<bool>(out);
}

Samples GlassBreak(double length, uint32_t seed) {
    Samples s;
    NoiseBurst(
        s, 0, length, 0.001, length * 0.18, 0.9f, [](double) { return 3000.0; }, true, seed);
    // At a length of 0.45 s this makes 13 tinkles spread over 0.27 s. The seed differs from the
    // hiss's so the two do not share random numbers.
    Tinkles(s, 0.0, static_cast<int>(length * 30), length * 0.6, seed + 1, 0.35f);
    Mix(s, 0, 0.08, Glide(400, 120, 0.08, 0.001, 0.03, 0.5f));
    return s;
}

Samples Thump(double f0, double f1, double length, float clickGain, uint32_t seed) {
    Samples s;
    Mix(s, 0, length, Glide(f0, f1, length, 0.002, length * 0.3, 1.0f));
    NoiseBurst(
        s, 0, 0.04, 0.0005, 0.01, clickGain, [](double) { return 2500.0; }, false, seed);
    return s;
}

Samples Music() {
    // Eight bars at 120 beats a minute in C: C, Am, F, G, twice; bass, plucked arpeggio, kick
    // and hats. Notes that ring past the end wrap to the start so the loop is seamless.
    const double beat = 0.5;
    const int bars = 8;
    const double length = bars * 4 * beat;
    Samples s = Silence(length);
    // Chord notes and roots are semitones from A4, as Note expects; the roots lie between about 87
    // and 131 Hz.
    const int chords[4][3] = {
        {-9, -5, -2}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};  // C E G, A C E, F A C, G B D
    const int roots[4] = {-21, -24, -28, -26};
    Samples scratch;
    // Unlike Mix, this never lengthens s but wraps the index, which keeps the loop at exactly 16
    // s. The last arpeggio note starts at 15.75 s and lasts 0.6 s, so its final 0.35 s lands at
    // the beginning.
    auto add = [&](double start, double dur, const std::function<float(double)>& f) {
        scratch.assign(static_cast<size_t>(dur * kRate), 0.0f);
        for (size_t i = 0; i < scratch.size(); ++i) scratch[i] = f(static_cast<double>(i) / kRate);
        size_t first = static_cast<size_t>(start * kRate);
        for (size_t i = 0; i < scratch.size(); ++i) s[(first + i) % s.size()] += scratch[i];
    };
    for (int bar = 0; bar < bars; ++bar) {
        int c = bar % 4;
        double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
            add(t0 + b * beat, beat * 0.95, Tone(Note(roots[c]), 0.005, 0.25, 0.45f, 0.6));
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            // The second half of each bar plays an octave higher: in bar 0, k = 4 takes -9 + 12 =
            // 3, about 523 Hz.
            int semis = chords[c][pattern[k]] + (k >= 4 ? 12 : 0);
            add(t0 + k * beat * 0.5, 0.6, Tone(Note(semis), 0.003, 0.12, 0.22f, 0.4));
        }
        for (int b = 0; b < 4; ++b) {
            add(t0 + b * beat, 0.25, Glide(150, 45, 0.25, 0.001, 0.06, 0.7f));
            Samples hat;
            NoiseBurst(
                hat, 0, 0.06, 0.0005, 0.015, 0.18f, [](double) { return 7000.0; }, true,
                99u + bar * 4 + b);
            // NoiseBurst can only write through Mix, so the hat is rendered into its own buffer
            // and then copied in through add, half a beat after the kick.
            add(t0 + b * beat + beat * 0.5, 0.06, [&hat](double t) {
                size_t i = static_cast<size_t>(t * kRate);
                return i < hat.size() ? hat[i] : 0.0f;
            });
        }
        // A soft melody over the second half.
        if (bar >= 4) {
            const int melody[4] = {3, 7, 5, 2};
            add(t0, beat * 1.8, Tone(Note(melody[c] + 12), 0.02, 0.5, 0.18f, 0.2));
            add(t0 + beat * 2, beat * 1.8, Tone(Note(melody[c] + 10), 0.02, 0.5, 0.15f, 0.2));
        }
    }
    // No end fades here: they would leave a dip in level each time the music loops.
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    for (float& v : s) v *= 0.7f / m;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const app::Usage usage("sfxgen",
                           "usage: sfxgen OUTPUT_FOLDER\n"
                           "Writes the game's sound effects as WAV files into OUTPUT_FOLDER.\n");
    // Options are recognised only as the sole argument, and a folder whose name begins with a dash
    // is taken for one.
    if (argc == 2 && app::IsHelpOption(argv[1])) return usage.Help();
    if (argc == 2 && app::LooksLikeOption(argv[1])) return usage.UnknownOption(argv[1]);
    if (argc != 2) return usage.Fail("needs one output folder");
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code keeps a failure from throwing; if the folder cannot be used, the first
    // WriteWav reports it.
    std::filesystem::create_directories(folder, ec);

    struct Effect {
        const char* file;
        std::function<Samples()> make;
    };
    const std::vector<Effect> effects = {
        {"glass_break.wav", [] { return GlassBreak(0.45, 11); }},
        {"bonus_wall.wav", [] { return Thump(110, 45, 0.3, 0.6f, 12); }},
        {"collect_orb.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.2, Tone(Note(12), 0.002, 0.06, 0.6f, 0.3));
             Mix(s, 0.06, 0.25, Tone(Note(19), 0.002, 0.08, 0.6f, 0.3));
             return s;
         }},
        {"crash.wav",
         [] {
             Samples s;
             // The cut-off sinks from 1800 Hz to about 121 Hz by the end, so the noise grows
             // duller as it fades.
             NoiseBurst(
                 s, 0, 0.9, 0.002, 0.25, 1.0f, [](double t) { return 1800.0 * std::exp(-t * 3); },
                 false, 13);
             Mix(s, 0, 0.7, Glide(300, 60, 0.7, 0.005, 0.3, 0.6f));
             return s;
         }},
        {"eat_enemy.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.3, [](double t) {
                 double f = 600 * std::exp(-t * 5) + 120 + 30 * std::sin(2 * kPi * 18 * t);
                 return Env(t, 0.005, 0.12) * static_cast<float>(std::sin(2 * kPi * f * t));
             });
             return s;
         }},
        {"fall.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.8, Glide(900, 180, 0.8, 0.01, 0.5, 0.7f));
             return s;
         }},
        {"glass_shatter.wav", [] { return GlassBreak(0.9, 14); }},
        {"jump.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.25, Glide(280, 820, 0.25, 0.005, 0.12, 0.8f));
             return s;
         }},
        {"landing.wav", [] { return Thump(160, 60, 0.2, 0.8f, 15); }},
        {"obstacle_bump.wav", [] { return Thump(220, 90, 0.15, 0.9f, 16); }},
        {"select_item.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.1, Tone(Note(7), 0.002, 0.04, 0.6f, 0.5));
             Mix(s, 0.05, 0.12, Tone(Note(14), 0.002, 0.05, 0.6f, 0.5));
             return s;
         }},
        {"speed_boost.wav",
         [] {
             Samples s;
             // The opposite sweep to the crash: the cut-off climbs from 400 to 3400 Hz while the
             // 0.1 s attack lets the noise swell in.
             NoiseBurst(
                 s, 0, 0.6, 0.1, 0.3, 0.6f, [](double t) { return 400.0 + 5000.0 * t; }, false, 17);
             Mix(s, 0, 0.6, Glide(200, 900, 0.6, 0.05, 0.35, 0.35f));
             return s;
         }},
        {"purchase.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.4, Tone(Note(24), 0.001, 0.12, 0.5f, 0.2));
             Mix(s, 0.08, 0.4, Tone(Note(28), 0.001, 0.15, 0.5f, 0.2));
             NoiseBurst(
                 s, 0, 0.05, 0.0005, 0.01, 0.3f, [](double) { return 6000.0; }, true, 18);
             return s;
         }},
        {"store_click.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.05, Tone(1800, 0.0005, 0.012, 0.7f, 0.2));
             return s;
         }},
        {"new_item_unlock.wav",
         [] {
             Samples s;
             const int steps[4] = {3, 7, 10, 15};
             // Steps up a C major chord, one note every 90 ms; each rings for 0.35 s and overlaps
             // the next.
             for (int i = 0; i < 4; ++i)
                 Mix(s, i * 0.09, 0.35, Tone(Note(steps[i]), 0.002, 0.12, 0.5f, 0.4));
             Tinkles(s, 0.3, 6, 0.2, 19, 0.15f);
             return s;
         }},
        {"store_item_click.wav",
         [] {
             Samples s;
             Mix(s, 0, 0.08, Glide(500, 1100, 0.08, 0.001, 0.03, 0.8f));
             return s;
         }},
        {"winning.wav",
         [] {
             Samples s;
             const int steps[5] = {3, 7, 10, 15, 19};
             for (int i = 0; i < 5; ++i)
                 Mix(s, i * 0.12, 0.5, Tone(Note(steps[i]), 0.004, 0.18, 0.45f, 0.5));
             // The full chord enters at 0.62 s, after the last note of the run has started at 0.48
             // s, and holds until 1.82 s.
             for (int semis : {3, 7, 10, 15})
                 Mix(s, 0.62, 1.2, Tone(Note(semis), 0.01, 0.45, 0.3f, 0.4));
             Tinkles(s, 0.6, 14, 0.6, 20, 0.12f);
             return s;
         }},
    };
    int written = 0;
    for (const Effect& e : effects) {
        Samples s = e.make();
        // However many layers an effect stacks, all effects end up at the same peak, slightly
        // above the music's 0.7.
        Normalise(s, 0.85f);
        // The first failed file ends the run with exit code 1; files already written stay in the
        // folder.
        if (!WriteWav(folder / e.file, s)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", (folder / e.file).string().c_str());
            return 1;
        }
        ++written;
    }
    if (!WriteWav(folder / "music_casual.wav", Music())) {
        std::fprintf(stderr, "sfxgen: cannot write the music\n");
        return 1;
    }
    std::printf("sfxgen: wrote %d effects and the music to %s\n", written, folder.string().c_str());
    return 0;
}
