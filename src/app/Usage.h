#pragma once
// How every program here answers its command line, the same way in each: --help (or -h) prints
// the usage on standard output and exits 0; a mistake prints what is wrong, then the usage, on
// standard error and exits 2, so a script can tell "asked for help" from "called wrongly".
//
// Header-only on purpose: the small tools (sfxgen, sumball-icon) link none of the game.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace app {

inline constexpr int kExitUsageError = 2;

inline bool IsHelpOption(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// True for what looks like an option ("-x", "--name"), so a file list can refuse unknown ones.
inline bool LooksLikeOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

class Usage {
public:
    // program: the name messages start with; text: the usage lines, each ending in a newline.
    Usage(std::string programName, std::string usageText)
        : program(std::move(programName)), text(std::move(usageText)) {}

    const std::string& Program() const { return program; }
    const std::string& Text() const { return text; }

    // The answer to --help.
    int Help() const {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }

    // The answer to a command line that cannot be run; problem may be empty.
    int Fail(std::string_view problem = {}) const {
        if (!problem.empty())
            std::fprintf(stderr, "%s: %.*s\n", program.c_str(), static_cast<int>(problem.size()),
                         problem.data());
        std::fputs(text.c_str(), stderr);
        return kExitUsageError;
    }

    int UnknownOption(std::string_view arg) const {
        return Fail("unknown option " + std::string(arg));
    }

private:
    std::string program;
    std::string text;
};

}  // namespace app
