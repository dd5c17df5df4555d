/*
 * Turns a replay script into text and back, with the two directions kept as exact mirrors. Writing
 * goes through small line functions, which a caller can use one at a time during a run or all at
 * once through WriteReplay. Reading goes through Reader, a single pass over the text that splits
 * one line at a time into words, checks them and gathers events until a tick line closes the
 * frame. The first failure stops the pass, leaves its reason in one message and empties the
 * script. A new event kind needs a case in both ReadEvent and ReplayEventLine, spelled the same
 * way.
 */
#include "platform/core/ReplayFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {

namespace {

constexpr std::string_view kMagic = "sumball-replay";

// The one table for both directions: KeyName looks up the word for a code, ReadEvent the code for
// a word. A key added here must also go into the usage texts in ReadEvent, which spell the words
// out again.
constexpr std::array<std::pair<KeyCode, std::string_view>, 5> kKeys{{
    {KeyCode::Escape, "escape"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::F1, "f1"},
    {KeyCode::R, "r"},
}};
// The position is the value: a RemoteFetch status of 0, 1 or 2 picks its word here, and IndexOf
// turns the word back into that number. Reordering the entries would change what existing files
// mean.
constexpr std::array<std::string_view, 3> kFetchStatus{"success", "failure", "cancelled"};
// Indexed by UiKey::key in the same way, so backspace must stay at 0 and enter at 1.
constexpr std::array<std::string_view, 2> kUiKeys{"backspace", "enter"};
constexpr std::array<std::string_view, 5> kAdViewers{"interactive", "watch-to-end", "close-early",
                                                     "fail-to-display", "no-fill"};
constexpr std::array<std::string_view, 2> kAdActions{"close", "click"};

// Decides which bytes stand for themselves. Escape and Unescape both ask it, which keeps the two
// in step. The parameter is unsigned so that bytes from 0x80 up compare as large values and are
// escaped, where a signed char would make them negative.
bool Plain(unsigned char c) {
    return c > ' ' && c < 0x7f && c != '%' && c != '~';
}

// Works byte by byte, so UTF-8 text passes through as escaped bytes without being decoded. "a b"
// becomes "a%20b", and a lone "~" becomes "%7E", which keeps it apart from the "~" that stands for
// an empty text.
std::string Escape(std::string_view text) {
    if (text.empty()) return "~";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits come first: '%' is 0x25, so it indexes '2' and then '5' and is
            // written as "%25".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Gives -1 for anything but a digit or A to F. Lower-case hex is refused because Escape does not
// write it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly what Escape writes: upper-case hex, and nothing escaped that needs no escaping, so
// that every text has one spelling.
bool Unescape(std::string_view word, std::string& out) {
    // Cleared first because the text is appended below. After a refusal it may hold the part
    // decoded so far, so callers must look at the result before using it.
    out.clear();
    if (word == "~") return true;
    for (size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c != '%') {
            if (!Plain(c)) return false;
            out += static_cast<char>(c);
            continue;
        }
        // Both hex digits must lie inside the word. In "%2" the size is 2 and i + 2 is 2, so it is
        // refused before the read of word[2]; "%20" has size 3 and passes.
        if (i + 2 >= word.size()) return false;
        const int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
        if (hi < 0 || lo < 0) return false;
        const unsigned char decoded = static_cast<unsigned char>(hi * 16 + lo);
        // Refuses an escape that was not needed: "%41" decodes to 'A', which Escape would have
        // written as it is.
        if (Plain(decoded)) return false;
        out += static_cast<char>(decoded);
        i += 2;
    }
    // An empty word, as two spaces in a row produce, ends here with nothing decoded and is
    // refused, since an empty text has its own spelling.
    return !out.empty();
}

// For floats and doubles, to_chars without a precision gives the shortest digits that read back to
// the same value, and it ignores the locale, so the decimal point is a '.' everywhere. The buffer
// has ample room for such digits and for a 64-bit integer with its sign.
template <class T>
std::string Number(T value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The type of `out` sets the range: a value that does not fit is refused, and an unsigned type
// takes no minus sign, so a seed of -1 fails. The whole word must be used up, which turns away
// "12x". On a parse error from_chars leaves `out` as it was.
template <class T>
bool ParseInteger(std::string_view word, T& out) {
    if (word.empty() || word[0] == '+') return false;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), out);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// Takes both plain and exponent notation, since to_chars picks whichever is shorter. from_chars
// also accepts "inf" and "nan", so the finite check is what keeps those out of positions and
// times.
template <class T>
bool ParseReal(std::string_view word, T& out) {
    if (word.empty() || word[0] == '+') return false;
    const auto result =
        std::from_chars(word.data(), word.data() + word.size(), out, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() &&
           std::isfinite(out);
}

// Gives -1 when the word is not in the table. Callers either keep the index as the stored value or
// use it only to check that the word is known.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == word) return static_cast<int>(i);
    return -1;
}

std::string_view KeyName(KeyCode key) {
    for (const auto& [code, name] : kKeys)
        if (code == key) return name;
    return "escape";
}

const char* PointerName(PointerEvent::Type type) {
    switch (type) {
        case PointerEvent::Type::Down:
            return "d";
        case PointerEvent::Type::Move:
            return "m";
        case PointerEvent::Type::Up:
            return "u";
    }
    return "d";
}

bool ValidScreen(const replay::Screen& s) {
    return s.width >= 1 && s.height >= 1 && s.width <= ReplayLimits::kMaxScreenSide &&
           s.height <= ReplayLimits::kMaxScreenSide && s.dpi > 0 && s.dpi <= 10000;
}

// Shared by the header's screen line and the size event, so ReadScreen can parse both.
std::string ScreenWords(const replay::Screen& s) {
    return Number(s.width) + " " + Number(s.height) + " " + Number(s.dpi);
}

// One Reader serves one call of Read, since the offset, the line number and the message are not
// reset. It copies neither the text nor the name, so both must outlive it, and the words point
// straight into the text and last only until the next line is read.
class Reader {
public:
    Reader(std::string_view textIn, const std::string& nameIn) : text(textIn), name(nameIn) {}

    bool Read(ReplayScript& out, std::string& error);

private:
    bool Next();
    bool Fail(const std::string& what);
    bool Expect(size_t count, const char* usage);
    bool ReadEvent(ReplayEvent& event);
    bool ReadScreen(size_t first, replay::Screen& screen);

    std::string_view text;
    const std::string& name;
    size_t offset = 0;
    int64_t lineNumber = 0;
    std::vector<std::string_view> words;
    std::string message;
};

// Returns false so that a check can fail and leave in a single statement. A message that is not
// empty doubles as the sign that reading has failed.
bool Reader::Fail(const std::string& what) {
    message = name + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
}

// False means that the text has run out, and nothing else. After a true result `message` must be
// tested before words[0] is touched, because a line that is too long leaves the list of words
// empty. In the ordinary case there is at least one word, as a blank line gives a single empty
// one.
bool Reader::Next() {
    if (offset >= text.size()) return false;
    ++lineNumber;
    size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(offset, end - offset);
    // Steps over the line break. When the last line has none, this lands one past the size, which
    // the check at the top also takes as the end.
    offset = end + 1;
    words.clear();
    // Reported through `message`, which every caller checks after reading a line.
    if (line.size() > ReplayLimits::kMaxLineBytes) {
        // Shifting a byte count right by 20 bits gives whole megabytes: 8388608 becomes 8.
        Fail("line longer than the limit of " + std::to_string(ReplayLimits::kMaxLineBytes >> 20) +
             " MB");
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        // Splits at each single space, so a doubled or trailing space yields an empty word. That
        // word then fails the count or the parse that follows, and spacing stays exact. A carriage
        // return is not stripped either and stays part of the last word.
        words.push_back(
            line.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return true;
}

// Must pass before words beyond the first are indexed. The count includes the keyword itself, so
// "tick DELTA" counts as 2.
bool Reader::Expect(size_t count, const char* usage) {
    if (words.size() != count) return Fail(std::string("expected \"") + usage + "\"");
    return true;
}

// Needs three words from `first` on, so the callers check for four words before calling with 1.
// The fields are filled as they parse, and the range check runs last, on the finished screen.
bool Reader::ReadScreen(size_t first, replay::Screen& screen) {
    if (!ParseInteger(words[first], screen.width) ||
        !ParseInteger(words[first + 1], screen.height) ||
        !ParseReal(words[first + 2], screen.dpi) || !ValidScreen(screen))
        return Fail("expected a screen of WIDTH HEIGHT DPI (sides 1 to " +
                    std::to_string(ReplayLimits::kMaxScreenSide) + ", dpi above 0)");
    return true;
}

// Picks the kind by the first word, then checks the count before reading further words. `event` is
// assigned once the whole line has been accepted, so a refused line leaves it as the caller gave
// it.
bool Reader::ReadEvent(ReplayEvent& event) {
    const std::string_view kind = words[0];
    if (kind == "p") {
        if (!Expect(5, "p d|m|u X Y POINTER")) return false;
        replay::Pointer p;
        const std::string_view type = words[1];
        if (type == "d")
            p.event.type = PointerEvent::Type::Down;
        else if (type == "m")
            p.event.type = PointerEvent::Type::Move;
        else if (type == "u")
            p.event.type = PointerEvent::Type::Up;
        else
            return Fail("expected a pointer event of d, m or u");
        if (!ParseReal(words[2], p.event.position.x) || !ParseReal(words[3], p.event.position.y) ||
            !ParseInteger(words[4], p.event.pointerId) || p.event.pointerId < 0)
            return Fail("expected a pointer position X Y and a pointer number of 0 or more");
        event = p;
    } else if (kind == "k") {
        if (!Expect(2, "k escape|left|right|f1|r")) return false;
        for (const auto& [code, keyName] : kKeys)
            if (keyName == words[1]) {
                event = replay::Key{code};
                return true;
            }
        return Fail("expected a key of escape, left, right, f1 or r");
    } else if (kind == "s") {
        replay::Scroll s;
        if (!Expect(2, "s NOTCHES")) return false;
        if (!ParseReal(words[1], s.notches)) return Fail("expected a number of wheel notches");
        event = s;
    } else if (kind == "f" || kind == "a" || kind == "net") {
        if (!Expect(2, "f|a|net 0|1")) return false;
        // Compared as text, so "01" or "true" is refused and each flag has one spelling.
        if (words[1] != "0" && words[1] != "1") return Fail("expected 0 or 1");
        const bool on = words[1] == "1";
        if (kind == "f")
            event = replay::Focus{on};
        else if (kind == "a")
            event = replay::Pause{on};
        else
            event = replay::Reachable{on};
    } else if (kind == "b") {
        if (!Expect(1, "b")) return false;
        event = replay::Back{};
    } else if (kind == "t") {
        replay::Text t;
        if (!Expect(2, "t TEXT")) return false;
        if (!Unescape(words[1], t.text)) return Fail("expected an escaped text");
        event = t;
    } else if (kind == "u") {
        if (!Expect(2, "u backspace|enter")) return false;
        const int key = IndexOf(kUiKeys, words[1]);
        if (key < 0) return Fail("expected an editing key of backspace or enter");
        event = replay::UiKey{key};
    } else if (kind == "size") {
        replay::Screen screen;
        if (!Expect(4, "size WIDTH HEIGHT DPI") || !ReadScreen(1, screen)) return false;
        event = screen;
    } else if (kind == "ad") {
        if (!Expect(2, "ad close|click")) return false;
        if (IndexOf(kAdActions, words[1]) < 0)
            return Fail("expected an advert action of close or click");
        event = replay::AdAction{std::string(words[1])};
    } else if (kind == "rf") {
        replay::RemoteFetch f;
        if (!Expect(3, "rf success|failure|cancelled MESSAGE")) return false;
        // The index is the status itself: "cancelled" sits at 2 and is stored as 2.
        f.status = IndexOf(kFetchStatus, words[1]);
        if (f.status < 0) return Fail("expected a fetch status of success, failure or cancelled");
        if (!Unescape(words[2], f.message)) return Fail("expected an escaped message");
        event = f;
    } else if (kind == "rx") {
        replay::FetchRefused f;
        if (!Expect(2, "rx MESSAGE")) return false;
        if (!Unescape(words[1], f.message)) return Fail("expected an escaped message");
        event = f;
    } else if (kind == "dep") {
        replay::Dependency d;
        if (!Expect(3, "dep 0|1 NAME")) return false;
        if (words[1] != "0" && words[1] != "1") return Fail("expected 0 or 1");
        d.available = words[1] == "1";
        if (!Unescape(words[2], d.name)) return Fail("expected an escaped name");
        event = d;
    } else if (kind == "h") {
        replay::Http h;
        if (!Expect(6, "h REQUEST 0|1 STATUS BODY ERROR")) return false;
        if (!ParseInteger(words[1], h.request) || h.request < 0)
            return Fail("expected a request number of 0 or more");
        if (words[2] != "0" && words[2] != "1") return Fail("expected 0 or 1");
        h.transportOk = words[2] == "1";
        if (!ParseInteger(words[3], h.status) || h.status < 0 || h.status > 999)
            return Fail("expected an HTTP status from 0 to 999");
        if (!Unescape(words[4], h.body) || !Unescape(words[5], h.error))
            return Fail("expected an escaped body and error");
        event = h;
    } else if (kind == "rv") {
        replay::RemoteValue v;
        if (!Expect(3, "rv KEY VALUE")) return false;
        // "~" is a valid spelling of an empty text, so an empty key has to be turned away
        // separately.
        if (!Unescape(words[1], v.key) || v.key.empty()) return Fail("expected an escaped key");
        if (!ParseInteger(words[2], v.value)) return Fail("expected a whole number");
        event = v;
    } else {
        return Fail("expected an event, \"tick DELTA\" or \"end FRAMES\"");
    }
    return true;
}

bool Reader::Read(ReplayScript& out, std::string& error) {
    out = ReplayScript{};
    // The lambda lets each check leave at once while the code after it handles success and failure
    // in one place.
    const bool ok = [&] {
        if (text.size() > ReplayLimits::kMaxFileBytes)
            return Fail("the file is larger than the limit of " +
                        std::to_string(ReplayLimits::kMaxFileBytes >> 20) + " MB");
        // The order of the tests matters: the message is checked before the words, since a first
        // line over the limit leaves no words. That earlier message is then kept, and otherwise
        // the general one is given.
        if (!Next() || !message.empty() || words.size() != 2 || words[0] != kMagic)
            return message.empty() ? Fail("not a replay file (expected \"sumball-replay " +
                                          std::to_string(kReplayVersion) + "\")")
                                   : false;
        int version = 0;
        if (!ParseInteger(words[1], version))
            return Fail("expected a format version after \"sumball-replay\"");
        if (version != kReplayVersion) {
            // Set directly, not through Fail, because this message concerns the file as a whole
            // and carries no line number.
            message = name + ": replay file version " + std::to_string(version) +
                      " is not supported; this build reads version " +
                      std::to_string(kReplayVersion);
            return false;
        }
        ReplayHeader& h = out.header;
        // Reads one required header line. The calls below fix the order of the header, which must
        // match ReplayHeaderLines.
        auto header = [&](const char* key, size_t count, const char* usage) {
            if (!Next()) return Fail(std::string("the file ends before \"") + usage + "\"");
            if (!message.empty()) return false;
            if (words[0] != key) return Fail(std::string("expected \"") + usage + "\"");
            return Expect(count, usage);
        };
        if (!header("seed", 2, "seed SEED")) return false;
        if (!ParseInteger(words[1], h.seed)) return Fail("expected a seed from 0 to 4294967295");
        if (!header("clock", 2, "clock SECONDS")) return false;
        if (!ParseReal(words[1], h.clock)) return Fail("expected the wall clock in seconds");
        if (!header("screen", 4, "screen WIDTH HEIGHT DPI") || !ReadScreen(1, h.screen))
            return false;
        if (!header("adviewer", 2, "adviewer NAME")) return false;
        if (IndexOf(kAdViewers, words[1]) < 0)
            return Fail(
                "expected an advert viewer of interactive, watch-to-end, close-early, "
                "fail-to-display or no-fill");
        h.adViewer = std::string(words[1]);
        while (true) {
            if (!Next()) return Fail("the file ends before \"begin\"");
            if (!message.empty()) return false;
            if (words[0] == "begin") {
                if (!Expect(1, "begin")) return false;
                break;
            }
            if (words[0] != "file") return Fail("expected \"file NAME TEXT\" or \"begin\"");
            if (!Expect(3, "file NAME TEXT")) return false;
            std::string fileName, content;
            // The name is unescaped first and checked afterwards, so the rule applies to the name
            // that would be used and not to its spelling in the file.
            if (!Unescape(words[1], fileName) || !IsReplayFileName(fileName))
                return Fail("expected a plain file name of letters, digits, '.', '_', '-'");
            if (!Unescape(words[2], content)) return Fail("expected an escaped text");
            // Compared one by one, which is cheap because the list stops at kMaxFiles entries.
            for (const auto& [existing, unused] : h.files)
                if (existing == fileName) return Fail("the file " + fileName + " is given twice");
            if (h.files.size() >= ReplayLimits::kMaxFiles)
                return Fail("more than " + std::to_string(ReplayLimits::kMaxFiles) + " files");
            h.files.emplace_back(std::move(fileName), std::move(content));
        }
        // Collects events until a tick line claims them. Whatever is left when the end line comes
        // belongs to no frame and becomes `trailing`.
        std::vector<ReplayEvent> events;
        while (true) {
            if (!Next()) return Fail("the file ends before \"end FRAMES\" (cut off?)");
            if (!message.empty()) return false;
            if (words[0] == "tick") {
                ReplayFrame frame;
                if (!Expect(2, "tick DELTA")) return false;
                // Zero is accepted as a frame time and a negative one is not. The upper bound is
                // inclusive.
                if (!ParseReal(words[1], frame.delta) || frame.delta < 0 ||
                    frame.delta > ReplayLimits::kMaxDelta)
                    return Fail("expected a frame time from 0 to " +
                                std::to_string(static_cast<int>(ReplayLimits::kMaxDelta)) +
                                " seconds");
                // Checked before the frame is added, so exactly kMaxFrames frames are still
                // accepted.
                if (static_cast<int64_t>(out.frames.size()) >= ReplayLimits::kMaxFrames)
                    return Fail("more frames than the limit of " +
                                std::to_string(ReplayLimits::kMaxFrames));
                frame.events = std::move(events);
                // A moved-from vector is valid but its content is unspecified, so it is emptied
                // before the next frame's events go in.
                events.clear();
                out.frames.push_back(std::move(frame));
                continue;
            }
            if (words[0] == "end") {
                int64_t count = -1;
                if (!Expect(2, "end FRAMES")) return false;
                // The count is compared with the frames read so far: after three tick lines only
                // "end 3" passes. A file that lost tick lines in the middle is caught here even
                // though it still has an end line.
                if (!ParseInteger(words[1], count) ||
                    count != static_cast<int64_t>(out.frames.size()))
                    return Fail("the end line says " + std::string(words[1]) +
                                " frames, the file has " + std::to_string(out.frames.size()));
                out.trailing = std::move(events);
                break;
            }
            // Tested before the line is parsed. It also limits the events after the last tick,
            // which gather in the same list.
            if (events.size() >= ReplayLimits::kMaxEventsPerFrame)
                return Fail("more than " + std::to_string(ReplayLimits::kMaxEventsPerFrame) +
                            " events in one frame");
            ReplayEvent event;
            if (!ReadEvent(event)) return false;
            events.push_back(std::move(event));
        }
        // Nothing after the end line but, at most, the line break that closes it.
        if (offset < text.size()) {
            ++lineNumber;
            return Fail("text after the end line");
        }
        return true;
    }();
    if (!ok) {
        error = message;
        // Drops everything read so far, so a caller sees either a whole script or an empty one.
        out = ReplayScript{};
    }
    return ok;
}

}  // namespace

// Names over 64 characters are refused as well. The ranges are compared directly, so the answer
// does not depend on the locale, and a slash or a backslash fails them. ".." falls to the
// leading-dot rule.
bool IsReplayFileName(std::string_view fileName) {
    if (fileName.empty() || fileName.size() > 64 || fileName[0] == '.') return false;
    for (char c : fileName)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// The line order is the one Reader::Read demands. The viewer's name goes out unescaped, so it must
// be one of the words in kAdViewers for the file to be read again.
std::string ReplayHeaderLines(const ReplayHeader& h) {
    std::string out = std::string(kMagic) + " " + std::to_string(kReplayVersion) + "\n";
    out += "seed " + Number(h.seed) + "\n";
    out += "clock " + Number(h.clock) + "\n";
    out += "screen " + ScreenWords(h.screen) + "\n";
    out += "adviewer " + h.adViewer + "\n";
    for (const auto& [fileName, content] : h.files)
        out += "file " + Escape(fileName) + " " + Escape(content) + "\n";
    out += "begin\n";
    return out;
}

// Writer has one overload for each kind of event, so a kind added to ReplayEvent without one does
// not compile. Each overload starts its line with the keyword that ReadEvent tests for.
std::string ReplayEventLine(const ReplayEvent& event) {
    struct Writer {
        std::string operator()(const replay::Pointer& p) const {
            return std::string("p ") + PointerName(p.event.type) + " " +
                   Number(p.event.position.x) + " " + Number(p.event.position.y) + " " +
                   Number(p.event.pointerId);
        }
        std::string operator()(const replay::Key& k) const {
            return "k " + std::string(KeyName(k.key));
        }
        std::string operator()(const replay::Scroll& s) const { return "s " + Number(s.notches); }
        std::string operator()(const replay::Focus& f) const { return f.focused ? "f 1" : "f 0"; }
        std::string operator()(const replay::Pause& p) const { return p.paused ? "a 1" : "a 0"; }
        std::string operator()(const replay::Back&) const { return "b"; }
        std::string operator()(const replay::Text& t) const { return "t " + Escape(t.text); }
        std::string operator()(const replay::UiKey& u) const {
            return "u " + std::string(kUiKeys[u.key == 1 ? 1 : 0]);
        }
        std::string operator()(const replay::Screen& s) const { return "size " + ScreenWords(s); }
        std::string operator()(const replay::Reachable& r) const {
            return r.reachable ? "net 1" : "net 0";
        }
        std::string operator()(const replay::AdAction& a) const { return "ad " + a.action; }
        std::string operator()(const replay::RemoteFetch& f) const {
            // A status outside 0 to 2 is written as "failure", which keeps the table lookup in
            // range and the line readable.
            const size_t status = f.status >= 0 && f.status < 3 ? static_cast<size_t>(f.status) : 1;
            return "rf " + std::string(kFetchStatus[status]) + " " + Escape(f.message);
        }
        std::string operator()(const replay::FetchRefused& f) const {
            return "rx " + Escape(f.message);
        }
        std::string operator()(const replay::Dependency& d) const {
            return std::string(d.available ? "dep 1 " : "dep 0 ") + Escape(d.name);
        }
        // Request 3 answered whole with status 200, body "ok" and no error becomes "h 3 1 200 ok
        // ~". The "~" keeps the count at six words when a text is empty.
        std::string operator()(const replay::Http& h) const {
            return "h " + Number(h.request) + (h.transportOk ? " 1 " : " 0 ") + Number(h.status) +
                   " " + Escape(h.body) + " " + Escape(h.error);
        }
        std::string operator()(const replay::RemoteValue& v) const {
            return "rv " + Escape(v.key) + " " + Number(v.value);
        }
    };
    return std::visit(Writer{}, event) + "\n";
}

std::string ReplayTickLine(float delta) {
    return "tick " + Number(delta) + "\n";
}

std::string ReplayEndLine(int64_t frames) {
    return "end " + Number(frames) + "\n";
}

// Events go before the tick of their own frame, since the reader hands a tick the events it has
// gathered up to then.
std::string WriteReplay(const ReplayScript& script) {
    std::string out = ReplayHeaderLines(script.header);
    for (const ReplayFrame& frame : script.frames) {
        for (const ReplayEvent& e : frame.events) out += ReplayEventLine(e);
        out += ReplayTickLine(frame.delta);
    }
    for (const ReplayEvent& e : script.trailing) out += ReplayEventLine(e);
    out += ReplayEndLine(static_cast<int64_t>(script.frames.size()));
    return out;
}

bool ParseReplay(std::string_view text, const std::string& name, ReplayScript& out,
                 std::string& error) {
    return Reader(text, name).Read(out, error);
}

bool ReadReplayFile(const std::string& path, ReplayScript& out, std::string& error) {
    // Binary mode keeps the bytes as they are, so the size found by seeking equals the number of
    // bytes read below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay file " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // The size is tested before the text is allocated, so an oversized file costs no memory.
    // ParseReplay tests it again for callers that bring their own text.
    if (size < 0 || static_cast<uint64_t>(size) > ReplayLimits::kMaxFileBytes) {
        error = path + ": larger than the limit of " +
                std::to_string(ReplayLimits::kMaxFileBytes >> 20) + " MB for a replay file";
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    // A read that comes up short sets the stream's failure state, so a file that shrank in between
    // is reported and not parsed with zero bytes at its end.
    if (!in.read(text.data(), size)) {
        error = "cannot read the replay file " + path;
        return false;
    }
    return ParseReplay(text, path, out, error);
}

}  // namespace eng
