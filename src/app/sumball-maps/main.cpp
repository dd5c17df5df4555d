// sumball-maps: checks, generates and previews map files.
//   sumball-maps validate [--data DIR] [files...]   every listed map, or the game's level list
//   sumball-maps generate --seed S --difficulty D [--length L] [--bezier] --out FILE
//   sumball-maps prove [--seeds N] [--json] [FILE...]   the bot plays each map under N seeds
//   sumball-maps render FILE --out PNG                  a top-down picture of a map
//   sumball-maps summary FILE
//   sumball-maps preview FILE   the preview ride's time and its jumps and falls, as JSON

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MapSummary.h"
#include "MapTools.h"
#include "app/Usage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "track/MapGenerator.h"
#include "track/MapLoader.h"
#include "track/MapPreview.h"

namespace fs = std::filesystem;

namespace {

// Shared by the commands here and handed to the prove and render commands, so that all of them
// report problems with the same text.
const app::Usage usage(
    "sumball-maps",
    "usage:\n"
    "  sumball-maps validate [--data DIR] [FILE...]\n"
    "  sumball-maps generate --seed S --difficulty D [--length L] [--bezier] "
    "--out FILE\n"
    "  sumball-maps generate --seed S --items N --out FILE   (measurements)\n"
    "  sumball-maps prove [--seeds N] [--json] [--jobs N] [--data DIR] [FILE...]\n"
    "  sumball-maps render FILE --out PNG [--width W]\n"
    "  sumball-maps summary FILE\n"
    "  sumball-maps preview FILE\n");

int Usage(const std::string& problem = {}) {
    return usage.Fail(problem);
}

// The data folder is the built-in default, then the environment variable, then --data, each
// replacing the one before. It matters just when no files are named, since named files are read by
// their own path. Every map is loaded and reported even after a failure, and one bad map makes the
// exit status 1.
int Validate(const std::vector<std::string>& args) {
    std::string dataDir = SUMBALL_DEFAULT_DATA_DIR;
    if (const char* env = std::getenv("SUMBALL_DATA_DIR")) dataDir = env;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data" && i + 1 < args.size())
            dataDir = args[++i];
        else if (app::LooksLikeOption(args[i]))
            return usage.UnknownOption(args[i]);
        else
            files.push_back(args[i]);
    }
    int failures = 0;
    std::vector<MapLoadResult> results;
    if (files.empty()) {
        // The game's own level list, read exactly as the game reads it.
        std::string errors;
        // Must run before the loads below: it makes dataDir the data root, against which the
        // relative names it returns are resolved.
        if (!ShippedMapFiles(dataDir, files, errors)) {
            std::cout << errors;
            return 1;
        }
        for (const auto& file : files) results.push_back(MapLoader::LoadDataFile(file));
    } else {
        for (const auto& file : files) results.push_back(LoadMapFile(file));
    }
    // files and results run in parallel, so the same index gives a file and its outcome.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const MapLoadResult& result = results[i];
        if (result.Ok()) {
            size_t items = result.map->items.size();
            for (const auto& side : result.map->sideRoads) items += side.items.size();
            std::cout << "ok " << file << " (" << result.map->name << ", " << items << " items)\n";
        } else {
            ++failures;
            std::cout << result.ErrorText();
        }
    }
    if (failures) std::cout << failures << " of " << files.size() << " maps have errors\n";
    return failures ? 1 : 0;
}

// Accepts a whole number within lo to hi, both included. stoll throws on text without digits and
// on overflow, which the catch turns into false; comparing used with the size rejects trailing
// text, so "12x" fails with 2 of 3 characters read. out may already be overwritten when the range
// check fails, so callers must not use it after false.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

// Works as ParseInt does. The range check also turns away "nan", for which both comparisons are
// false, and "inf", which exceeds any finite hi.
bool ParseFloat(const std::string& text, double lo, double hi, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

// Map text as authors write it: one line per item, road piece or segment.
std::string MapText(const nlohmann::ordered_json& map) {
    std::string text = "{\n";
    size_t i = 0;
    // ordered_json keeps insertion order, so the keys come out in the order the generator added
    // them.
    for (const auto& [key, value] : map.items()) {
        // Dumping the key as a JSON value adds its quotes and escapes.
        text += "  " + nlohmann::ordered_json(key).dump() + ": ";
        // Just the first element is looked at: an array starting with an object gets one line per
        // element, while number arrays, empty arrays and plain values stay on the key's line.
        if (value.is_array() && !value.empty() && value[0].is_object()) {
            text += "[\n";
            for (size_t k = 0; k < value.size(); ++k)
                text += "    " + value[k].dump() + (k + 1 < value.size() ? ",\n" : "\n");
            text += "  ]";
        } else {
            text += value.dump();
        }
        // i counts the finished keys, so the comma is left off after the last one, as JSON
        // requires.
        text += ++i < map.size() ? ",\n" : "\n";
    }
    return text + "}\n";
}

int Generate(const std::vector<std::string>& args) {
    // -1 lies outside the accepted ranges and so means "not given"; this keeps --items 0, --seed 0
    // and --difficulty 0 usable.
    long long items = -1, seed = -1;
    double difficulty = -1, length = 500;
    bool bezier = false;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--bezier") {
            bezier = true;
            continue;
        }
        // Every option from here on takes a value, which is why --bezier is handled first.
        if (i + 1 >= args.size()) return Usage(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--items" && ParseInt(v, 0, 1000000, items)) continue;
        if (a == "--seed" && ParseInt(v, 0, 0xffffffffLL, seed)) continue;
        if (a == "--difficulty" && ParseFloat(v, 0, 1, difficulty)) continue;
        if (a == "--length" &&
            ParseFloat(v, MapGenerator::kMinLength, MapGenerator::kMaxLength, length))
            continue;
        if (a == "--out") {
            out = v;
            continue;
        }
        // Reached when the name is unknown or its value was refused. The four known names are
        // excluded here so that "--seed x" is reported as a bad value rather than as an unknown
        // option.
        if (app::LooksLikeOption(a) && a != "--items" && a != "--seed" && a != "--difficulty" &&
            a != "--length")
            return usage.UnknownOption(a);
        return Usage("bad value for " + a + ": " + v);
    }
    if (out.empty()) return Usage("generate needs --out FILE");
    if (seed < 0) return Usage("generate needs --seed S");
    // The two sides are equal when both options are given or neither is, so exactly one of them
    // gets past this test.
    if ((items >= 0) == (difficulty >= 0))
        return Usage("generate needs either --difficulty D (a playable map) or --items N");
    const auto map =
        items >= 0
            ? MapGenerator::GenerateLongMap(static_cast<int>(items), static_cast<uint32_t>(seed))
            : MapGenerator::GeneratePlayableMap(static_cast<uint32_t>(seed),
                                                static_cast<float>(difficulty),
                                                static_cast<float>(length), bezier);
    // Write beside the target and rename, so a failed write never leaves half a map behind.
    const std::string temp = out + ".tmp";
    {
        // The enclosing braces end the stream's life, closing the file before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << MapText(map);
        // The stream's failure state is sticky, so this one test covers a failed open, a failed
        // write and a failed flush.
        if (!file.flush()) {
            std::cerr << out << ": cannot write\n";
            return 1;
        }
    }
    std::error_code ec;
    // The temporary name is in the target's own folder, so the rename stays on one file system.
    // The error_code form reports failure through ec instead of throwing.
    fs::rename(temp, out, ec);
    if (ec) {
        std::cerr << out << ": cannot write: " << ec.message() << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << map["items"].size() << " items, seed " << seed << ")\n";
    return 0;
}

int Summary(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("summary needs one map file");
    if (app::LooksLikeOption(args[0])) return usage.UnknownOption(args[0]);
    const MapLoadResult result = LoadMapFile(args[0]);
    if (!result.Ok()) {
        std::cout << result.ErrorText();
        return 1;
    }
    std::cout << MapSummaryText(*result.map);
    return 0;
}

// Rides the map with the preview ride headless, at 60 frames a second.
int Preview(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("preview needs one map file");
    if (app::LooksLikeOption(args[0])) return usage.UnknownOption(args[0]);
    const MapLoadResult result = LoadMapFile(args[0]);
    if (!result.Ok()) {
        std::cout << result.ErrorText();
        return 1;
    }
    // The map's own items log what they do; only the JSON belongs on standard output.
    eng::ScopedLogCapture quiet;
    eng::Engine engine;
    const MapPreview::RideReport ride =
        MapPreview::Ride(engine, std::make_shared<const MapData>(*result.map));
    nlohmann::ordered_json out;
    out["file"] = args[0];
    out["finished"] = ride.finished;
    out["TotalTime"] = ride.totalTime;
    // Created up front so that a ride without contacts still prints an empty array.
    out["contacts"] = nlohmann::ordered_json::array();
    for (const auto& [tag, time] : ride.contacts)
        out["contacts"].push_back({{"tag", tag}, {"time", time}});
    std::cout << out.dump(2) << "\n";
    // The report is printed either way; the exit status tells a script whether the ride reached
    // its end.
    return ride.finished ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("which command?");
    const std::string command = argv[1];
    // Relies on the argc check above; with a command alone the range is empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // --help anywhere, before or after the command, shows every command's usage.
    if (app::IsHelpOption(command)) return usage.Help();
    // Done before dispatch, so a help option is not swallowed as another option's value, as in
    // "generate --out --help".
    for (const std::string& a : args)
        if (app::IsHelpOption(a)) return usage.Help();
    if (command == "validate") return Validate(args);
    if (command == "generate") return Generate(args);
    if (command == "summary") return Summary(args);
    if (command == "preview") return Preview(args);
    if (command == "prove") return ProveCommand(args, usage);
    if (command == "render") return RenderCommand(args, usage);
    // An option written ahead of the command lands here and gets the unknown-option message
    // instead of being called an unknown command.
    if (app::LooksLikeOption(command)) return usage.UnknownOption(command);
    return Usage("unknown command " + command);
}
