/*
 * Draws the house adverts as a UI draw list and takes the pointer and back input meant for them.
 * Build asks the mediation what is showing, rebuilds the list from nothing and records where the
 * banner, the medium rectangle and the close button lie; HandlePointer tests against those places,
 * so input follows what was last built. A press is owned from down to up through the capture
 * state, and a full-screen advert takes every press that begins while it shows. Coordinates have y
 * pointing up, with the origin at the bottom left.
 */
#include "platform/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/HouseAdMediation.h"
#include "platform/ui/TextLayout.h"

namespace eng {

namespace {

// Showcase colours, picked per creative so that consecutive adverts look different.
const char* const kShowcase[] = {"#FF7A3D", "#29C5FF", "#7BD84A", "#B06BFF", "#FFC531", "#FF4D7E"};
const Color kInk = Color::FromHex("#1B2240");

// The hash picks one of the six colours, so the same text keeps its colour for as long as the
// program runs.
Color ShowcaseColor(const std::string& creative) {
    size_t h = std::hash<std::string>{}(creative);
    return Color::FromHex(kShowcase[h % std::size(kShowcase)]);
}

// "ball:Ball3" -> {"ball", "Ball3"}.
std::pair<std::string, std::string> SplitCreative(const std::string& creative) {
    // Only the first colon splits, so "a:b:c" gives "a" and "b:c"; without one the whole text is
    // the kind and the name is empty.
    auto colon = creative.find(':');
    if (colon == std::string::npos) return {creative, ""};
    return {creative.substr(0, colon), creative.substr(colon + 1)};
}

}  // namespace

// Without metrics the headless ones stand in, because Label dereferences them for every text.
AdOverlay::AdOverlay(std::shared_ptr<HouseAdMediation> mediation, std::string bannerAdUnit,
                     std::string mrecAdUnit, std::shared_ptr<const IFontMetrics> metrics)
    : adverts(std::move(mediation)),
      bannerUnit(std::move(bannerAdUnit)),
      mrecUnit(std::move(mrecAdUnit)),
      fonts(metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>()) {}

bool AdOverlay::FullScreenUp() const {
    return adverts && adverts->CurrentFullScreen().showing;
}

// Items are painted in the order they are added, so whatever lies on top must be added later.
void AdOverlay::Panel(const Rect& r, const std::string& sprite, Color color) {
    UiDrawItem item;
    item.kind = UiDrawKind::Image;
    item.localRect = r;
    item.bounds = r;
    item.corners[0] = {r.x, r.y};
    item.corners[1] = {r.XMax(), r.y};
    item.corners[2] = {r.XMax(), r.YMax()};
    item.corners[3] = {r.x, r.YMax()};
    item.sprite = sprite;
    item.color = color;
    list.items.push_back(std::move(item));
}

// Lays the text out at once, so the item carries finished lines; size and alignment go into both
// the item and the layout settings and must agree.
void AdOverlay::Label(const std::string& text, const Rect& r, float size, Color color,
                      TextAnchor alignment) {
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.localRect = r;
    item.bounds = r;
    item.text = text;
    item.fontSize = size;
    item.alignment = alignment;
    item.color = color;
    TextLayoutSettings settings;
    settings.fontSize = size;
    settings.alignment = alignment;
    TextLayoutResult layout;
    LayoutText(text, settings, r, *fonts, layout);
    item.lines = std::move(layout.lines);
    list.items.push_back(std::move(item));
}

// Returns the member list, which the next call overwrites. The rectangles are zeroed first so that
// an advert no longer shown does not go on taking presses.
const UiDrawList& AdOverlay::Build(int width, int height) {
    list.items.clear();
    list.canvases.clear();
    list.screen = {static_cast<float>(width), static_cast<float>(height)};
    screenRect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    closeRect = bannerRect = mrecRect = {};
    closeShown = false;
    if (!adverts) return list;

    // Banner and medium rectangle first: a full-screen advert covers them.
    const float unit = std::min(width / 360.0f, height / 640.0f);  // one phone "point"
    HouseAdMediation::ViewState banner = adverts->BannerState(bannerUnit);
    if (banner.created && banner.loaded && banner.visible) {
        // Full width and 50 points tall: on a 720 by 1280 screen unit is 2, giving 720 by 100.
        bannerRect = PlaceView(width, height, static_cast<int>(banner.position),
                               {static_cast<float>(width), std::round(50 * unit)});
        BuildView(bannerRect, false, banner.backgroundRgba);
    }
    HouseAdMediation::ViewState mrec = adverts->MRecState(mrecUnit);
    if (mrec.created && mrec.loaded && mrec.visible) {
        mrecRect = PlaceView(width, height, static_cast<int>(mrec.position),
                             {std::round(300 * unit), std::round(250 * unit)});
        BuildView(mrecRect, true, mrec.backgroundRgba);
    }
    if (FullScreenUp()) BuildFullScreen(width, height);

    if (!list.items.empty()) {
        UiDrawCanvas canvas;
        canvas.count = list.items.size();
        list.canvases.push_back(canvas);
    }
    return list;
}

// Splits the position into column and row: 7 is column 1, row 2, the bottom centre, so a 600 by
// 500 view on a 720 by 1280 screen lands at x 60, y 0.
Rect AdOverlay::PlaceView(int width, int height, int position, Vector2 size) const {
    // AdViewPosition runs top-left to bottom-right, row by row.
    const int column = position % 3, row = position / 3;
    // Clamped to the screen, which keeps x and y from going negative.
    size = glm::min(size, Vector2(static_cast<float>(width), static_cast<float>(height)));
    const float x = column == 0 ? 0 : column == 1 ? (width - size.x) * 0.5f : width - size.x;
    const float y = row == 0 ? height - size.y : row == 1 ? (height - size.y) * 0.5f : 0;
    return {std::round(x), std::round(y), size.x, size.y};
}

void AdOverlay::BuildView(const Rect& r, bool mrec, uint32_t backgroundRgba) {
    Color back = Color::white;
    // Zero leaves the view white. Otherwise the bytes from the top are red, green and blue; the
    // lowest is ignored and the view is opaque, so 0xFF000000 gives solid red.
    if (backgroundRgba != 0)
        back = Color(((backgroundRgba >> 24) & 0xff) / 255.0f,
                     ((backgroundRgba >> 16) & 0xff) / 255.0f,
                     ((backgroundRgba >> 8) & 0xff) / 255.0f, 1.0f);
    Panel(r, "white", back);
    const float pad = r.height * (mrec ? 0.06f : 0.12f);
    if (mrec) {
        const Color showcase = ShowcaseColor(mrecUnit);
        Panel({r.x + pad, r.y + r.height * 0.3f, r.width - 2 * pad, r.height * 0.7f - pad},
              "rounded", showcase);
        const float ball = r.height * 0.32f;
        Panel({r.Center().x - ball * 0.5f, r.y + r.height * 0.42f, ball, ball}, "circle",
              Color::white);
        Label("SUMBALL", {r.x + pad, r.y + pad, r.width - 2 * pad, r.height * 0.14f},
              r.height * 0.11f, kInk, TextAnchor::MiddleCenter);
        Label("Roll, add up, win!",
              {r.x + pad, r.y + pad + r.height * 0.13f, r.width - 2 * pad, r.height * 0.12f},
              r.height * 0.07f, kInk, TextAnchor::MiddleCenter);
    } else {
        // With a height of 100 the pad is 12, the icon is 76 wide and the text starts at 100,
        // leaving one pad at the right end.
        const float icon = r.height - 2 * pad;
        Panel({r.x + pad, r.y + pad, icon, icon}, "circle", ShowcaseColor(bannerUnit));
        Label("SUMBALL  Play the next level",
              {r.x + 2 * pad + icon, r.y, r.width - 3 * pad - icon, r.height}, r.height * 0.34f,
              kInk, TextAnchor::MiddleLeft);
    }
    Panel({r.XMax() - r.height * 0.22f - 2, r.YMax() - r.height * 0.16f - 2, r.height * 0.22f,
           r.height * 0.16f},
          "white", Color(0.1f, 0.6f, 0.9f, 1));
}

void AdOverlay::BuildFullScreen(int width, int height) {
    // Taken once as a copy, so all parts of this frame show the same moment of the advert.
    const HouseAdMediation::FullScreenView view = adverts->CurrentFullScreen();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = std::min(w / 360.0f, h / 640.0f);
    const Color showcase = ShowcaseColor(view.creative);
    const auto [kind, name] = SplitCreative(view.creative);

    Panel(screenRect, "white", Color::Lerp(showcase, Color::white, 0.55f));
    Panel({0, h * 0.28f, w, h * 0.5f}, "gradient_v", showcase);
    // The showcase: a big ball or one of the letters, with its caption.
    const float hero = std::min(w * 0.55f, h * 0.3f);
    const Rect heroRect{(w - hero) * 0.5f, h * 0.38f, hero, hero};
    if (kind == "letter" && !name.empty()) {
        Panel(heroRect, "rounded", Color::white);
        Label(name, heroRect, hero * 0.8f, showcase, TextAnchor::MiddleCenter);
    } else {
        Panel(heroRect, "circle", Color::white);
        Panel({heroRect.x + hero * 0.12f, heroRect.y + hero * 0.12f, hero * 0.76f, hero * 0.76f},
              "circle", showcase);
    }
    Label("SUMBALL", {0, h * 0.8f, w, h * 0.09f}, 44 * unit, kInk, TextAnchor::MiddleCenter);
    std::string caption = "Roll, add up, win!";
    if (kind == "ball" && !name.empty()) caption = "New ball: " + name;
    if (kind == "letter" && !name.empty()) caption = "Collect the letter " + name;
    Label(caption, {0, h * 0.2f, w, h * 0.07f}, 24 * unit, kInk, TextAnchor::MiddleCenter);

    // The "Ad" tag, the countdown or the close button, the progress bar.
    const float margin = 14 * unit, button = 40 * unit;
    Panel({margin, h - margin - 24 * unit, 40 * unit, 24 * unit}, "pill", Color(0, 0, 0, 0.45f));
    Label("Ad", {margin, h - margin - 24 * unit, 40 * unit, 24 * unit}, 15 * unit, Color::white,
          TextAnchor::MiddleCenter);
    const Rect corner{w - margin - button, h - margin - button, button, button};
    // Never below zero, even once elapsed passes length. The labels round it up, so 4.2 seconds
    // left reads 5.
    const double left = std::max(0.0, view.length - view.elapsed);
    // The button takes the countdown's place in the same corner. closeShown is set only here, so
    // until then a press on the countdown counts as one on the advert itself.
    if (view.closable) {
        closeRect = corner;
        closeShown = true;
        Panel(corner, "circle", Color(0, 0, 0, 0.55f));
        Panel({corner.x + button * 0.25f, corner.y + button * 0.25f, button * 0.5f, button * 0.5f},
              "icon_close", Color::white);
    } else {
        Panel(corner, "circle", Color(0, 0, 0, 0.35f));
        Label(std::to_string(static_cast<int>(std::ceil(left))), corner, 20 * unit, Color::white,
              TextAnchor::MiddleCenter);
    }
    // A length of zero or less shows a full bar rather than dividing by it.
    const float fill = view.length > 0
                           ? static_cast<float>(std::clamp(view.elapsed / view.length, 0.0, 1.0))
                           : 1.0f;
    Panel({0, 0, w, 6 * unit}, "white", Color(0, 0, 0, 0.25f));
    if (fill > 0) Panel({0, 0, w * fill, 6 * unit}, "white", Color::white);

    // A rewarded advert adds a note near the bottom, counting down the remaining seconds until the
    // reward is granted.
    if (view.rewarded) {
        const Rect note{w * 0.1f, h * 0.08f, w * 0.8f, 44 * unit};
        if (view.rewardGranted) {
            Panel(note, "pill", Color::FromHex("#2FBF71"));
            Panel({note.x + 10 * unit, note.y + 8 * unit, 28 * unit, 28 * unit}, "icon_check",
                  Color::white);
            Label("Reward earned!", note, 22 * unit, Color::white, TextAnchor::MiddleCenter);
        } else {
            Panel(note, "pill", Color(1, 1, 1, 0.85f));
            Label("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s", note,
                  20 * unit, kInk, TextAnchor::MiddleCenter);
        }
    }
}

// Returns true when the advert layer has taken the event and the game should not see it.
bool AdOverlay::HandlePointer(const PointerEvent& e) {
    const bool full = FullScreenUp();
    switch (e.type) {
        case PointerEvent::Type::Down:
            pressedClose = false;
            if (full) {
                capture = Capture::FullScreen;
                pressedClose = closeShown && closeRect.Contains(e.position);
                return true;
            }
            // Presses on a banner or medium rectangle are held back from the game but trigger
            // nothing on release.
            if (bannerRect.Contains(e.position) || mrecRect.Contains(e.position)) {
                capture = Capture::View;
                return true;
            }
            capture = Capture::None;
            return false;
        case PointerEvent::Type::Move:
            // A drag the game began before the advert came up stays still under it.
            return capture != Capture::None || full;
        case PointerEvent::Type::Up: {
            const Capture was = capture;
            capture = Capture::None;
            if (was == Capture::None) return false;  // the game's own press ends as it began
            // An advert that ended during the press gets neither close nor click, yet the release
            // is still swallowed.
            if (was == Capture::FullScreen && full) {
                // Closing needs both press and release on the button. Sliding off it does nothing,
                // while a press that began elsewhere is a click wherever it ends.
                if (pressedClose && closeRect.Contains(e.position)) {
                    Viewer("close");
                    adverts->Close();
                } else if (!pressedClose) {
                    Viewer("click");
                    adverts->Click();
                }
            }
            pressedClose = false;
            return true;
        }
    }
    return false;
}

bool AdOverlay::HandleBack() {
    // With no full-screen advert up, back is left to the caller.
    if (!FullScreenUp()) return false;
    Viewer("close");
    adverts->Close();
    return true;
}

}  // namespace eng
