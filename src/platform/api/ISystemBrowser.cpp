/*
 * Decides whether an address may be opened by checking its length, its scheme and then each
 * character.
 */
#include "platform/api/ISystemBrowser.h"

#include <algorithm>
#include <cctype>

namespace eng {

bool ISystemBrowser::IsOpenableUrl(const std::string& url) {
    constexpr size_t kMaxLength = 2048;
    // The scheme prefix alone takes 8 characters, so the shortest accepted address has 9.
    if (url.size() > kMaxLength || url.size() <= 8) return false;
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "https://") return false;
    return std::all_of(url.begin(), url.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace eng
