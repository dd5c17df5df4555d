/*
 * Stateless page arithmetic: SnapPage and StepPage choose a page index, and Glide moves the scroll
 * position towards it frame by frame.
 */
#include "screens/ShopPaging.h"

#include <algorithm>
#include <cmath>

namespace ShopPaging {

int SnapPage(float position, float percent, int curpage, int numOfPage, int& i1, int& i2) {
    if (percent <= 0.0f) return 0;
    // With percent 0.25 and curpage 1, position 0.30 gives e = 9, so i2 = 1, i1 = 1 and page 2;
    // position 0.24 gives e = 7, so i1 = 7 and page 1 stays.
    const int e = static_cast<int>(std::floor(position / (percent * 0.125f)));
    i2 = e / 8;
    i1 = e - 8 * i2;
    int page;
    if (position < percent * static_cast<float>(curpage))
        page = i1 == 7 ? i2 + 1 : i2;
    else
        page = i1 >= 1 ? i2 + 1 : i2;
    return std::clamp(page, 0, std::max(numOfPage - 1, 0));
}

float Glide(float position, int curpage, float percent, float deltaTime, float lerpSpeed) {
    const float target = percent * static_cast<float>(curpage);
    // Capping the share at 1 makes a long frame land on the target instead of passing it.
    const float t = std::clamp(deltaTime * lerpSpeed, 0.0f, 1.0f);
    return position + (target - position) * t;
}

int StepPage(int curpage, int step, int numOfPage) {
    return std::clamp(curpage + step, 0, std::max(numOfPage - 1, 0));
}

}  // namespace ShopPaging
