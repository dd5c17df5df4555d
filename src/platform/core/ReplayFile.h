#pragma once
// What drives one run of the game, kept so that the run can be played again exactly: the seed,
// the wall clock at the start, the starting record, every frame's time and every input event
// and outside answer the game got in that frame.
//
// The file is plain text, one item a line, words split by single spaces:
//
//   sumball-replay 1                 first line: the format and its version
//   seed 1234                        the random generator's seed
//   clock 1766712345.25              local wall-clock seconds at the start
//   screen 540 960 160               the screen at the start: width, height (pixels), dpi
//   adviewer interactive             who watches the house adverts (AdViewerName)
//   file prefs.json TEXT             a file of the save folder at the start (any number)
//   begin                            the frames follow
//   ...events of a frame...          they come before the tick they feed:
//       p d|m|u X Y N                  pointer down, move, up (pixels, origin bottom-left), pointer
//       N k escape|left|right|f1|r       a key the screens read;  s NOTCHES  the mouse wheel f 0|1
//       focus;  a 0|1  background;  b  the back press;  size W H DPI  the screen t TEXT  typed
//       text;  u backspace|enter  an editing key of the focused field ad close|click the viewer of
//       a house advert net 0|1                        the network's reachability from now on rf
//       success|failure|cancelled MESSAGE   the remote settings' fetch answered dep 0|1 NAME the
//       analytics' readiness answered h N 0|1 STATUS BODY ERROR      the answer to HTTP request N
//       (0|1: a whole answer came)
//   answers the game read during the tick before, written at the head of the next frame:
//       rv KEY VALUE                   a remote setting read;  rx MESSAGE  a fetch refused
//   tick 0.0166666675                the engine ticks with this delta: the frame ends
//   ...events after the last tick... delivered before the game hears it quit
//   end 1200                         the number of ticks, a check that nothing was cut off
//
// Texts are escaped so that they hold no spaces or line breaks: every byte outside '!'..'~',
// and '%' and '~' themselves, is written as %XX; an empty text is "~". Numbers are written so
// that reading them back gives the same float or double bit for bit.
//
// The reader is strict: a file of another version is refused with the version it has, and any
// line it cannot read stops it with the file, the line and what was expected. Caps on line
// length, frame and event counts keep a hostile file from exhausting memory.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Input.h"

namespace eng {

inline constexpr int kReplayVersion = 1;

struct ReplayLimits {
    static constexpr size_t kMaxLineBytes = 8u << 20;     // a starting record line, escaped
    static constexpr size_t kMaxFileBytes = 1024u << 20;  // about 40 hours of busy play
    static constexpr size_t kMaxFiles = 16;
    static constexpr size_t kMaxEventsPerFrame = 4096;
    static constexpr int64_t kMaxFrames = 20'000'000;
    static constexpr double kMaxDelta = 3600.0;  // seconds; a machine may sleep between frames
    static constexpr int kMaxScreenSide = 1 << 15;
};

// The events of a frame, in the order they happened.
namespace replay {
struct Pointer {
    PointerEvent event;
    bool operator==(const Pointer& o) const {
        return event.type == o.event.type && event.position.x == o.event.position.x &&
               event.position.y == o.event.position.y && event.pointerId == o.event.pointerId;
    }
};
struct Key {  // a key the screens read themselves (Input::QueueKey)
    KeyCode key = KeyCode::Escape;
    bool operator==(const Key&) const = default;
};
struct Scroll {  // wheel notches
    float notches = 0;
    bool operator==(const Scroll&) const = default;
};
struct Focus {  // the window gained (true) or lost focus
    bool focused = true;
    bool operator==(const Focus&) const = default;
};
struct Pause {  // the app went to the background (true) or came back
    bool paused = false;
    bool operator==(const Pause&) const = default;
};
struct Back {  // the platform's back press
    bool operator==(const Back&) const = default;
};
struct Text {  // text typed into the focused field
    std::string text;
    bool operator==(const Text&) const = default;
};
struct UiKey {  // an editing key for the focused field: 0 backspace, 1 enter
    int key = 0;
    bool operator==(const UiKey&) const = default;
};
struct Screen {  // the screen's size changed
    int width = 0, height = 0;
    float dpi = 0;
    bool operator==(const Screen&) const = default;
};
struct Reachable {  // the network's reachability as the game reads it from now on
    bool reachable = false;
    bool operator==(const Reachable&) const = default;
};
struct AdAction {  // the viewer of a house advert: "close" or "click"
    std::string action;
    bool operator==(const AdAction&) const = default;
};
struct RemoteFetch {  // the remote settings' fetch answered: status 0 success, 1 failure, 2
                      // cancelled; the message says why it failed
    int status = 0;
    std::string message;
    bool operator==(const RemoteFetch&) const = default;
};
struct FetchRefused {  // the remote settings refused to start a fetch (it threw), and why
    std::string message;
    bool operator==(const FetchRefused&) const = default;
};
struct RemoteValue {  // the game read a remote setting: the key and what it read
    std::string key;
    int64_t value = 0;
    bool operator==(const RemoteValue&) const = default;
};
struct Dependency {  // the analytics' readiness check answered
    bool available = false;
    std::string name;
    bool operator==(const Dependency&) const = default;
};
struct Http {  // the answer to the game's HTTP request number `request` (counted from 0)
    int64_t request = 0;
    bool transportOk = false;
    long status = 0;
    std::string body;
    std::string error;
    bool operator==(const Http&) const = default;
};
}  // namespace replay

using ReplayEvent =
    std::variant<replay::Pointer, replay::Key, replay::Scroll, replay::Focus, replay::Pause,
                 replay::Back, replay::Text, replay::UiKey, replay::Screen, replay::Reachable,
                 replay::AdAction, replay::RemoteFetch, replay::FetchRefused, replay::RemoteValue,
                 replay::Dependency, replay::Http>;

struct ReplayFrame {
    std::vector<ReplayEvent> events;
    float delta = 0;
    bool operator==(const ReplayFrame&) const = default;
};

struct ReplayHeader {
    uint32_t seed = 0;
    double clock = 0;
    replay::Screen screen{1080, 1920, 160.0f};
    std::string adViewer = "interactive";
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayScript {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> trailing;  // after the last tick
    bool operator==(const ReplayScript&) const = default;
};

// True for a name a replay may write into the save folder: a plain file name of letters,
// digits, '.', '_' and '-', not starting with '.', so it can never reach outside that folder.
bool IsReplayFileName(std::string_view name);

// Writing, line by line as the run goes (the recorder) or all at once.
std::string ReplayHeaderLines(const ReplayHeader& header);
std::string ReplayEventLine(const ReplayEvent& event);
std::string ReplayTickLine(float delta);
std::string ReplayEndLine(int64_t frames);
std::string WriteReplay(const ReplayScript& script);

// Reads a whole replay; `name` is what messages call the file. False with the reason in `error`
// ("NAME:LINE: ..." or the version refusal).
bool ParseReplay(std::string_view text, const std::string& name, ReplayScript& out,
                 std::string& error);
bool ReadReplayFile(const std::string& path, ReplayScript& out, std::string& error);

}  // namespace eng
