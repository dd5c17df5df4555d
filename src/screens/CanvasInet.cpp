/*
 * Builds the hidden no-connection screen: a dim picture over the whole screen, and above it a
 * panel with an alert mark, a title and a message.
 */
#include "screens/CanvasInet.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

eng::Prefab CanvasInet::Template() {
    return eng::Prefab("CanvasInet", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderInet);
        // Created before the panel so that the panel draws above it; in the other order the dim
        // picture would cover the text.
        eng::RectTransform* blocker = UiBuild::Fill(root, "Blocker");
        UiBuild::Picture(*blocker->gameObject(), "", UiStyle::kDim, true);
        eng::RectTransform* panel = UiBuild::Node(root, "Panel", {0, 0}, {860, 560});
        UiBuild::Picture(*panel->gameObject(), "panel_round", UiStyle::kPanel);
        UiBuild::LabelNode(*panel->gameObject(), "Icon", "!", {0, 150}, {160, 160},
                           UiStyle::kTextTitle, UiStyle::kAlert);
        UiBuild::LabelNode(*panel->gameObject(), "Title", "No connection", {0, 10}, {780, 100},
                           UiStyle::kTextLarge, UiStyle::kTextLight);
        UiBuild::LabelNode(*panel->gameObject(), "Message", "Connect to the internet to play",
                           {0, -120}, {780, 80}, UiStyle::kTextSmall, UiStyle::kTextLight);
        // No button is built here, so the player has no way to dismiss the screen; it stays until
        // the code that opened it closes it.
        root.AddComponent<CanvasInet>();
        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
