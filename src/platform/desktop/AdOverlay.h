#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Input.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

class HouseAdMediation;

// What the player sees of our house adverts, drawn over the game: the full-screen advert
// (its showcase, an "Ad" tag, a countdown that turns into a close button, a progress bar, the
// reward moment of a rewarded advert) and the banner and medium rectangle as panels at their
// positions. While a full-screen advert is up it takes every pointer event, as an advert
// covering a phone's screen takes every touch; a press on a banner or medium rectangle is
// theirs too. Works in drawable pixels, origin bottom-left, like the game's pointer.
class AdOverlay {
public:
    AdOverlay(std::shared_ptr<HouseAdMediation> adverts, std::string bannerAdUnit,
              std::string mrecAdUnit, std::shared_ptr<const IFontMetrics> metrics);

    // Lays the overlay out for a drawable of that size; empty when nothing is on screen.
    const UiDrawList& Build(int width, int height);
    // True when the overlay took the event and the game must not see it.
    bool HandlePointer(const PointerEvent& event);
    // The back key: closes a full-screen advert when it may be closed. True while one is up
    // (the game's own back action waits until it is gone).
    bool HandleBack();
    bool FullScreenUp() const;
    // Told "close" or "click" right before the overlay closes or clicks a full-screen advert for
    // the viewer (a recording keeps what the viewer did).
    void SetViewerObserver(std::function<void(const std::string&)> observer) {
        viewerObserver = std::move(observer);
    }

    // Where things are at the last Build (empty rects when not shown), for input and tests.
    Rect CloseButton() const { return closeRect; }
    Rect Banner() const { return bannerRect; }
    Rect MRec() const { return mrecRect; }

private:
    void Panel(const Rect& r, const std::string& sprite, Color color);
    void Label(const std::string& text, const Rect& r, float size, Color color,
               TextAnchor alignment);
    void BuildFullScreen(int width, int height);
    Rect PlaceView(int width, int height, int position, Vector2 size) const;
    void BuildView(const Rect& r, bool mrec, uint32_t backgroundRgba);

    std::shared_ptr<HouseAdMediation> adverts;
    std::string bannerUnit, mrecUnit;
    std::shared_ptr<const IFontMetrics> fonts;
    UiDrawList list;
    Rect closeRect, bannerRect, mrecRect, screenRect;
    bool closeShown = false;
    enum class Capture { None, FullScreen, View };
    Capture capture = Capture::None;
    bool pressedClose = false;
    std::function<void(const std::string&)> viewerObserver;
    void Viewer(const char* action) {
        if (viewerObserver) viewerObserver(action);
    }
};

}  // namespace eng
