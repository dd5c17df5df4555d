/*
 * Checks the desktop browser launcher at both ends: which addresses it agrees to open, and what
 * the program it starts receives. The first test is a plain table; the second runs a real script
 * as the opener, so it waits on another process and reads the result from a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopSystemBrowser.h"

namespace {

namespace fs = std::filesystem;

TEST(SystemBrowserAddress, OnlyPlainHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://sumball.invalid/privacy", true},
        {"HTTPS://sumball.invalid/p?a=1&b=2", true},
        {"http://sumball.invalid/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://sumball.invalid", false},
        {"https://sumball.invalid/a b", false},
        {"https://sumball.invalid/\n--help", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(eng::ISystemBrowser::IsOpenableUrl(c.url), c.ok);
    }
    EXPECT_FALSE(eng::ISystemBrowser::IsOpenableUrl("https://a.invalid/" + std::string(3000, 'x')));
}

// The opener is a script that writes down the arguments it got, one per line: the address must
// arrive as one argument, exactly as given, with no shell having read it.
TEST(DesktopSystemBrowser, StartsTheOpenerWithTheAddressAsItsOneArgument) {
    TempFolder folder;
    const fs::path out = folder.path / "args.txt";
    const fs::path opener = folder.path / "opener.sh";
    {
        // The inner scope closes the script before it is run: unflushed text would be missing, and
        // Linux refuses to execute a file still open for writing.
        std::ofstream script(opener);
        // The script writes to a .tmp name and renames it when done, so once args.txt exists it is
        // complete and the polling loop cannot read half of it.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
               << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    eng::ScopedLogCapture log;
    eng::DesktopSystemBrowser browser(opener.string());
    // A shell reading this would run touch and leave a file named pwned; ${IFS} stands in for the
    // blank that the address check refuses.
    const std::string url = "https://sumball.invalid/p?x=$(touch${IFS}pwned);y=`id`&z='q'";
    ASSERT_TRUE(browser.OpenUrl(url));
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url + "\n");
    EXPECT_FALSE(fs::exists(folder.path / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));

    EXPECT_FALSE(browser.OpenUrl("http://sumball.invalid/"));
    EXPECT_FALSE(eng::DesktopSystemBrowser((folder.path / "missing").string())
                     .OpenUrl("https://sumball.invalid/"));
}

}  // namespace
