/*
 * Checks the text form of a replay by writing scripts with WriteReplay and reading them back with
 * ParseReplay. EveryKind supplies the one good script: the round trip compares it whole, while the
 * refusal tests damage its text in one place and look at the error. A script holds a header,
 * frames with their events, and the events that came after the last frame. The remaining tests
 * cover the size limits and the file names a replay may carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ReplayFile.h"

namespace eng {
namespace {

// One of every kind of line, with the texts and numbers that are easy to get wrong.
ReplayScript EveryKind() {
    // The line numbers and search texts in the broken-file cases depend on this script. Adding,
    // removing or moving a header file, event or frame shifts them.
    ReplayScript s;
    s.header.seed = 4294967295u;
    s.header.clock = 1766712345.123456789;
    s.header.screen = {540, 960, 141.21f};
    s.header.adViewer = "close-early";
    // The first text holds a space, newline, tab, percent sign and tilde, which all have to be
    // escaped. The second is empty and is written as a lone ~, which is why a real tilde must go
    // out as %7E.
    s.header.files = {{"prefs.json", "{\"a\": \"b c\",\n\t\"p\": \"100%~\"}"},
                      {"settings.json", ""}};
    ReplayFrame first;
    first.delta = 1.0f / 60.0f;
    // The last event carries the smallest 64-bit value. It is spelled as a subtraction because
    // 9223372036854775808 does not fit in a long long before the minus sign is applied.
    first.events = {
        replay::Screen{1080, 1920, 160.0f},
        replay::Pointer{{PointerEvent::Type::Down, {0.1f, 959.999f}, 0}},
        replay::Pointer{{PointerEvent::Type::Move, {-3.5e-7f, 1e30f}, 2}},
        replay::Pointer{{PointerEvent::Type::Up, {270.0f, 480.0f}, 0}},
        replay::Key{KeyCode::Escape},
        replay::Key{KeyCode::R},
        replay::Scroll{-2.0f},
        replay::Focus{false},
        replay::Pause{true},
        replay::Back{},
        replay::Text{"ă ~%\x01\xff"},
        replay::UiKey{1},
        replay::Reachable{true},
        replay::AdAction{"close"},
        replay::RemoteFetch{1, "timed out after 5 s"},
        replay::RemoteFetch{0, ""},
        replay::RemoteValue{"Is_App_Review", -9223372036854775807LL - 1},
    };
    // A frame with no events and no elapsed time is still a frame and must keep its own tick line.
    ReplayFrame second;
    second.delta = 0.0f;
    ReplayFrame third;
    third.delta = 0.33333334f;
    third.events = {replay::UiKey{0}, replay::Key{KeyCode::F1}, replay::FetchRefused{"no worker"},
                    replay::Dependency{true, "Available"},
                    replay::Http{3, true, 200, "{\"regionName\": \"Ohio\"}\n", ""}};
    s.frames = {first, second, third};
    // These events follow the last tick, so they belong to no frame and are kept apart from the
    // frames.
    s.trailing = {replay::Focus{true}, replay::AdAction{"click"}};
    return s;
}

TEST(ReplayFile, EveryKindOfLineReadsBackAsWrittenWithOneSpelling) {
    const ReplayScript script = EveryKind();
    const std::string text = WriteReplay(script);
    ReplayScript read;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, "run.replay", read, error)) << error;
    EXPECT_TRUE(read == script);
    EXPECT_EQ(read.header.clock, script.header.clock);  // bit for bit, not near
    // 1/60 has no finite decimal form, so exact equality holds only if enough digits are written
    // to recover the same float.
    EXPECT_EQ(read.frames[0].delta, 1.0f / 60.0f);
    // Written again, the same bytes: a recording compared with its replay's can be diffed.
    EXPECT_EQ(WriteReplay(read), text);
    // Texts never spread over lines or words.
    EXPECT_NE(text.find("file prefs.json {\"a\":%20\"b%20c\",%0A%09\"p\":%20\"100%25%7E\"}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("file settings.json ~\n"), std::string::npos);
}

TEST(ReplayFile, OtherVersionsAreRefusedByNumber) {
    for (const int version : {0, 2, 17}) {
        std::string text = WriteReplay(EveryKind());
        // Only the first line is swapped. The rest stays a good version 1 file, so the refusal can
        // come from nothing but the number.
        text.replace(0, text.find('\n'), "sumball-replay " + std::to_string(version));
        ReplayScript read;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, "old.replay", read, error));
        EXPECT_EQ(error, "old.replay: replay file version " + std::to_string(version) +
                             " is not supported; this build reads version 1");
    }
}

// Each case changes one line of a good file (or cuts it) and names the line and what the
// reader says.
TEST(ReplayFile, BrokenFilesAreRefusedWithTheLineAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::string from, to;  // the first `from` in the good file becomes `to`
        std::string message;   // what the error holds after "bad.replay:"
    };
    const std::string good = WriteReplay(EveryKind());
    // Some search texts end in a newline to hit the right line: "tick 0\n" passes over the first
    // frame's tick, which also starts with 0. The escape cases refuse spellings the writer would
    // not produce, such as %7e for %7E or %41 for a plain A, so that a text keeps a single
    // spelling.
    const std::vector<Case> cases = {
        {"not a replay", "sumball-replay 1", "sumball-save 1", "1: not a replay file"},
        {"no version", "sumball-replay 1", "sumball-replay one", "1: expected a format version"},
        {"header order", "seed 4294967295\nclock", "clock", "2: expected \"seed SEED\""},
        {"seed too large", "seed 4294967295", "seed 4294967296", "2: expected a seed"},
        {"clock not a number", "clock 1766712345", "clock nan", "3: expected the wall clock"},
        {"screen of no size", "screen 540 960", "screen 0 960", "4: expected a screen"},
        {"unknown viewer", "adviewer close-early", "adviewer bored", "5: expected an advert"},
        {"file outside the folder", "file prefs.json", "file ..%2Fprefs.json",
         "6: expected a plain"},
        {"file twice", "file settings.json", "file prefs.json", "7: the file prefs.json is given"},
        {"pointer kind", "p d ", "p x ", "10: expected a pointer event"},
        {"pointer not a number", "p d 0.1", "p d inf", "10: expected a pointer position"},
        {"extra word", "k escape", "k escape now", "13: expected \"k escape|left|right|f1|r\""},
        {"unknown key", "k r", "k q", "14: expected a key"},
        {"two spaces", "s -2", "s  -2", "15: expected \"s NOTCHES\""},
        {"flag", "f 0", "f 2", "16: expected 0 or 1"},
        {"escape in lower case", "%7E%25%01", "%7e%25%01", "19: expected an escaped text"},
        {"escape of a plain letter", "%20%7E", "%20%41", "19: expected an escaped text"},
        {"cut escape", "%01%FF\n", "%01%F\n", "19: expected an escaped text"},
        {"fetch status", "rf failure", "rf maybe", "23: expected a fetch status"},
        {"value not whole", "-9223372036854775808", "1.5", "25: expected a whole number"},
        {"negative delta", "tick 0\n", "tick -0.5\n", "27: expected a frame time"},
        {"unknown line", "u backspace", "jump", "28: expected an event"},
        {"http status", "h 3 1 200", "h 3 1 2000", "32: expected an HTTP status"},
        {"http request", "h 3 1 200", "h -3 1 200", "32: expected a request number"},
        {"dependency flag", "dep 1", "dep yes", "31: expected 0 or 1"},
        {"end count", "end 3", "end 4", "36: the end line says 4 frames, the file has 3"},
        {"cut off", "end 3\n", "", "35: the file ends before \"end FRAMES\""},
        {"after the end", "end 3\n", "end 3\ntick 0\n", "37: text after the end line"},
        {"blank line", "b\n", "b\n\n", "19: expected an event"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // If the written format changes and the search text is gone, the test stops here instead
        // of parsing an undamaged file.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        ReplayScript read;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, "bad.replay", read, error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix, and the message may go on after the part given in the case.
        EXPECT_EQ(error.rfind("bad.replay:" + c.message, 0), 0u) << c.what << ": " << error << "\n"
                                                                 << text;
        EXPECT_TRUE(read.frames.empty()) << c.what;  // nothing half-read is left behind
    }
}

TEST(ReplayFile, HostileSizesStopAtTheirLimits) {
    ReplayScript script;
    script.frames.resize(1);
    // Exactly the limit must pass, and the one event pushed after that must fail, which pins the
    // boundary itself.
    script.frames[0].events.assign(ReplayLimits::kMaxEventsPerFrame, replay::Back{});
    ReplayScript read;
    std::string error;
    ASSERT_TRUE(ParseReplay(WriteReplay(script), "busy.replay", read, error)) << error;
    script.frames[0].events.push_back(replay::Back{});
    EXPECT_FALSE(ParseReplay(WriteReplay(script), "busy.replay", read, error));
    EXPECT_NE(error.find("more than 4096 events in one frame"), std::string::npos) << error;

    // Starting afresh drops the 4097 events, so only the line length can be refused now.
    script = ReplayScript{};
    script.header.files = {{"prefs.json", std::string(ReplayLimits::kMaxLineBytes, 'x')}};
    EXPECT_FALSE(ParseReplay(WriteReplay(script), "big.replay", read, error));
    EXPECT_EQ(error, "big.replay:6: line longer than the limit of 8 MB");
}

TEST(ReplayFile, OnlyPlainNamesMayBeWrittenIntoTheSaveFolder) {
    // Dots, underscores and hyphens are fine inside a name.
    for (const char* name : {"prefs.json", "settings.json", "a_b-c.1"})
        EXPECT_TRUE(IsReplayFileName(name)) << name;
    // Refused are the empty name, names with a leading dot, both kinds of slash, and spaces or
    // newlines, even a newline at the very end.
    for (const char* name : {"", ".", "..", ".hidden", "../prefs.json", "/etc/passwd", "a/b",
                             "a\\b", "prefs json", "prefs.json\n"})
        EXPECT_FALSE(IsReplayFileName(name)) << name;
}

}  // namespace
}  // namespace eng
