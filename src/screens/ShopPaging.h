#pragma once

// The paging both shops share: a horizontal scroll of whole pages that glides to the current
// page and, when the finger lifts, snaps to the page the drag reached. Positions are the scroll
// view's normalised position; `percent` is the distance of one page, 1 / (pages - 1).
namespace ShopPaging {

inline constexpr float kLerpSpeed = 8.0f;

// The page a drag released at `position` lands on, from page `curpage`: a forward drag of one
// eighth of a page turns it, a backward one turns back unless it stays within the last eighth
// before the page. `i1` (eighths into the page) and `i2` (whole pages) are the working values.
// Kept inside the section's pages: a drag past either end stays on the end page.
int SnapPage(float position, float percent, int curpage, int numOfPage, int& i1, int& i2);

// One frame of the glide towards the page's position.
float Glide(float position, int curpage, float percent, float deltaTime, float lerpSpeed);

// The page after a wheel turn or an arrow key (one page per notch or press), kept in range.
int StepPage(int curpage, int step, int numOfPage);

}  // namespace ShopPaging
