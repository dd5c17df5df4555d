#pragma once

#include <algorithm>
#include <array>
#include <optional>

namespace eng {

// Picks the share of the window's resolution the 3D pass is drawn at, from what the last frames
// cost. The UI is always drawn at the window's own resolution, so numbers and texts stay sharp;
// only the world behind them gets softer.
//
// A frame that fits its budget never changes anything: the scale drops only when the median of
// the last few frames runs over the budget, straight to the scale expected to fit with some room
// (a frame's pixel work goes with the square of the scale), in steps of `step`, never below the
// floor. It climbs back a step at a time, and only after frames have stayed cheap enough for
// the next step up to fit with a quarter of the budget to spare even if all their cost were
// pixels. After each change the first frames are not counted (they still show the old size's
// cost), and the margin between the two rules keeps it from going back and forth.
//
// A lowered scale is judged by what it saved, not by what it should have: the stretch onto the
// window costs a software rasteriser a fixed share of every window pixel, and a filtered one can
// cost more than the smaller pass saves (on llvmpipe at 1080 x 1920 a pass at 60 % costs more
// than one at full resolution). Once the lowered scale has been measured, it stays only if the
// frame now fits the budget or lost at least `payShare` of the cost the smaller pass promised to
// take off. If not, the floor is tried once (an exact half is stretched pixel for pixel, far
// cheaper), and if that does not pay either the scale goes back to where it was and keeps that
// as its lowest for this window (for a while: see the end of this part). A scale the jump to the
// floor came from is tried again once frames at the floor have fit the budget for the wait before a
// step up (a slow moment, such as the first frames' shader builds, may have been what sent it
// down), the whole jump at once, as the scales in between were found not to pay; one that still
// misses the budget goes straight back to the floor, and after `climbTries` of those the floor
// stays. The other way round, a limit learned in one moment is not kept for good: frames that stay
// over the budget at it for `retryAfterFrames` in a row try the floor once more (the machine may
// have slowed so that it now pays), each try that does not pay doubling the wait, up to sixteen
// times.
//
// A machine's speed can swing by half within a minute (other work on it, a laptop's clock), and
// a step up taken in a fast moment is undone in the next slow one: a flicker the player sees. A
// step up undone before it has lasted as long as the longest wait so makes the next one wait
// twice as long (up to `maxBackOff` times), and each one that lasts halves the wait again.
class DynamicResolution {
public:
    struct Settings {
        float floor = 0.6f;  // below this the world turns to mush
        float step = 0.05f;  // scales are whole steps, so a settled scale stays put
        double budgetSeconds = 1.0 / 60;
        double aimShare = 0.85;      // a lowered scale aims at this share of the budget
        double raiseShare = 0.75;    // the next step up must be expected within this share
        int settleFrames = 6;        // frames not counted after a change
        int raiseAfterFrames = 45;   // cheap frames in a row before a step up
        int maxBackOff = 8;          // the longest wait after undone step ups, in raiseAfterFrames
        double payShare = 0.25;      // of the promised saving a lowered scale must give
        int climbTries = 2;          // climbs back from a jump to the floor that may fail
        int retryAfterFrames = 360;  // frames over the budget at a learned limit before a try
    };

    DynamicResolution();
    explicit DynamicResolution(const Settings& settings);

    // The cost of the frame just drawn at Scale(), in seconds (a frame that is not
    // representative, such as the first after a pause, is better left out). Returns the scale
    // for the next frame.
    float Report(double frameSeconds);
    float Scale() const { return forced ? *forced : scale; }

    // A fixed scale (clamped to floor..1) in place of the measured one, for screenshots and
    // tests; nullopt goes back to measuring.
    void Force(std::optional<float> value);
    void SetBudget(double seconds);
    // A new floor (clamped to 0.1..1); a scale below it is raised to it at once.
    void SetFloor(float value);
    // The floor for a window of this size: 60 %, lower on windows so large that the 3D pass
    // would still be more than 540 pixels across, never below half. Half of a 1080-pixel-wide
    // window is the game's own default window, drawn in full, and an exact half is stretched
    // pixel for pixel into 2 x 2 blocks; a smaller window keeps 60 %, below which its world
    // turns to mush.
    static float FloorFor(int width, int height);
    // Full resolution again, nothing measured and nothing learned (a new window size costs
    // differently).
    void Reset();

    const Settings& GetSettings() const { return settings; }
    int Changes() const { return changes; }
    // The lowest scale the frames may drop to now: the floor, or the scale a drop from which
    // was found not to pay.
    float Lowest() const { return std::max(settings.floor, noLowerThan); }
    // Whether a change is still being tried out: a drop not yet judged, or a climb back from a
    // jump to the floor still to come or not yet held.
    bool Trying() const {
        return drop.has_value() || climbing || (jumpedFrom > scale && climbsLeft > 0);
    }

private:
    static constexpr int kWindow = 8;  // frames whose median is compared with the budget

    double Median() const;
    // Cheap frames in a row the next step up waits for now.
    int RaiseWait() const { return settings.raiseAfterFrames * backOff; }
    void ChangeTo(float value);
    // Whether the scale just measured, lowered from `drop`, paid for itself; if not, the scale
    // has already moved on (to the floor, or back where the drop came from).
    bool KeepLowered(double cost);
    // Forgets a jump to the floor and the climbs back.
    void ForgetJump();

    Settings settings;
    float scale = 1.0f;
    std::optional<float> forced;
    std::array<double, kWindow> samples{};
    int sampleCount = 0;
    int next = 0;
    int settling = 0;
    int cheapFrames = 0;
    int changes = 0;
    int backOff = 1;      // the wait before a step up, in raiseAfterFrames
    int sinceRaise = -1;  // frames counted since the last step up, until it has held

    // A drop not yet judged: the scale it came from and the cost measured there.
    struct Drop {
        float from = 1.0f;
        double fromCost = 0;
        bool triedFloor = false;
    };
    std::optional<Drop> drop;
    float noLowerThan = 0.0f;  // drops below this scale were found not to pay
    int overAtLimit = 0;       // frames in a row over the budget at noLowerThan
    int retries = 0;           // tries of the floor from noLowerThan that did not pay
    float jumpedFrom = 0.0f;   // the scale a kept jump to the floor came from
    int climbsLeft = 0;        // tries left to climb back to it
    bool climbing = false;     // back at jumpedFrom, not yet held
};

}  // namespace eng
