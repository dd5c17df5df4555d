/*
 * Builds the consent object and wires it to CDPR_CCPA, which receives the answers. Create makes
 * the component first, because the button listeners need it, then a canvas with a dim layer and
 * two panels made by one shared routine from different wording. Each panel's age toggle and text
 * content are stored in the component, so its logic works on them without searching the layout.
 * Presses travel the other way, from the buttons into the component's methods. Nothing is visible
 * when Create returns: the canvas and both panels are inactive.
 */
#include "screens/ConsentScreen.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CDPR_CCPA.h"

namespace {

// Over every screen but the flash overlay.
constexpr int kOrderConsent = 90;

// The wording that differs between the two panels. The name becomes the panel's node name, and the
// age line is the caption of its toggle.
struct PanelText {
    const char* name;
    const char* title;
    const char* body;
    const char* age;
};

// The body tells the player what is recorded and what a refusal means. The other panel makes the
// same statements in its own words, so a change to one usually needs a change to both.
const PanelText kGdpr{
    "GDPR", "Your privacy",
    "Sumball writes down how you play: levels started and finished, adverts shown and a random "
    "identifier made for this computer. These records are kept in the game's save folder.\n\n"
    "If you agree, they are also sent to our analytics service to help us make the game "
    "better. If you say no, nothing is sent: the records stay on this computer.\n\n"
    "You can change your answer at any time under Settings, Privacy.",
    "I am 16 or older"};

const PanelText kCcpa{
    "CCPA", "Your privacy choices",
    "Sumball writes down how you play: levels started and finished, adverts shown and a random "
    "identifier made for this computer. These records are kept in the game's save folder. We "
    "do not sell them.\n\n"
    "If you agree, they are also shared with our analytics service to help us make the game "
    "better. If you say no, nothing is shared: the records stay on this computer.\n\n"
    "You can change your answer at any time under Settings, Privacy.",
    "I am 13 or older"};

// Builds the age row: a box with a checkmark inside it and the caption to its right. The two
// pictures are handed to the toggle, which needs both the box and the mark.
eng::Toggle* AgeToggle(eng::GameObject& panel, const std::string& caption) {
    eng::GameObject& row = *UiBuild::Node(panel, "AgeToggle", {0, -330}, {720, 100})->gameObject();
    auto* toggle = row.AddComponent<eng::Toggle>();
    eng::GameObject& box = *UiBuild::Node(row, "Box", {-310, 0}, {80, 80})->gameObject();
    toggle->targetGraphic = UiBuild::Picture(box, "", UiStyle::kPanelLight, true);
    eng::GameObject& mark = *UiBuild::Node(box, "Checkmark", {0, 0}, {52, 52})->gameObject();
    toggle->graphic = UiBuild::Picture(mark, "", UiStyle::kButtonGreen);
    UiBuild::LabelNode(row, "Label", caption, {60, 0}, {560, 100}, UiStyle::kTextSmall,
                       UiStyle::kTextLight, eng::TextAnchor::MiddleLeft);
    // Starts unticked, so the age is confirmed by the player and not assumed; set without
    // notification, so building the row does not count as a change.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

// One panel; returns its object, the age toggle and the scrolled text content.
eng::GameObject* Panel(eng::GameObject& parent, const PanelText& text, CDPR_CCPA& consent,
                       eng::Toggle*& age, eng::RectTransform*& content) {
    eng::GameObject& panel = *UiBuild::Node(parent, text.name, {0, 0}, {940, 1500})->gameObject();
    UiBuild::Picture(panel, "panel_round", UiStyle::kPanel, true);
    UiBuild::LabelNode(panel, "Title", text.title, {0, 640}, {820, 120}, UiStyle::kTextLarge);
    // The text sits 1000 units above its place; the set-up routine scrolls it down to its start.
    eng::GameObject& holder =
        *UiBuild::Node(panel, "TextArea", {0, 1000 + 120}, {820, 760})->gameObject();
    // The offset cancels the extra 1000 of the holder: 1120 - 1000 = 120 above the panel's origin.
    // Changing one of the two numbers alone moves the text out of its place.
    content = UiBuild::Node(holder, "Content", {0, -1000}, {820, 760});
    eng::Text* body = UiBuild::Label(*content->gameObject(), text.body, UiStyle::kTextSmall,
                                     UiStyle::kTextLight, eng::TextAnchor::UpperLeft);
    // Lines wrap at the width of 820, while the height may run past 760, so a longer text is not
    // cut off.
    body->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
    body->verticalOverflow = eng::VerticalWrapMode::Overflow;
    age = AgeToggle(panel, text.age);

    // The listeners keep this reference and look the component up at each press, so a press after
    // the component is gone does nothing instead of using a dead pointer.
    eng::Ref<CDPR_CCPA> self = &consent;
    eng::Button* agree = UiBuild::ButtonNode(panel, "AgreeButton", "button_round", {190, -500},
                                             {400, 140}, UiStyle::kButtonGreen);
    UiBuild::Label(*agree->gameObject(), "Agree", UiStyle::kTextBody);
    agree->onClick.AddListener([self] {
        if (CDPR_CCPA* c = self.Get()) c->Btn_Agree();
    });
    eng::Button* no = UiBuild::ButtonNode(panel, "NoThanksButton", "button_round", {-190, -500},
                                          {400, 140}, UiStyle::kButtonGrey);
    UiBuild::Label(*no->gameObject(), "No thanks", UiStyle::kTextBody);
    no->onClick.AddListener([self] {
        if (CDPR_CCPA* c = self.Get()) c->BtnNoThanks();
    });
    eng::Button* policy =
        UiBuild::ButtonNode(panel, "PolicyButton", "", {0, -660}, {520, 90}, UiStyle::kClear);
    UiBuild::Label(*policy->gameObject(), "Read the privacy policy", UiStyle::kTextSmall,
                   UiStyle::kButtonBlue);
    policy->onClick.AddListener([self] {
        if (CDPR_CCPA* c = self.Get()) c->Btn_Ruler2();
    });
    // Both panels sit at the same spot on the canvas, so each starts hidden and only one should be
    // switched on at a time.
    panel.SetActive(false);
    return &panel;
}

}  // namespace

namespace ConsentScreen {

CDPR_CCPA* Create() {
    eng::GameObject* object = eng::CreateGameObject("CDPR_CCPA");
    eng::DontDestroyOnLoad(object);
    auto* consent = object->AddComponent<CDPR_CCPA>();

    // Keep this the first child of the object: the canvas is identified by that position.
    eng::GameObject& root = *eng::CreateGameObject("Panels", object->transform());
    UiBuild::ScreenRoot(root, kOrderConsent);
    // Takes every touch while it shows, so nothing under it reacts until the player answers.
    eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
    UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);

    // Panel fills these two, and the second call overwrites them, so the results of the first must
    // be stored in the component before the second panel is built.
    eng::Toggle* age = nullptr;
    eng::RectTransform* content = nullptr;
    consent->GDPR = Panel(root, kGdpr, *consent, age, content);
    consent->toggleAgeGDPR = age;
    consent->transContentGDPR = content;
    consent->CCPA = Panel(root, kCcpa, *consent, age, content);
    consent->toggleAgeCCPA = age;
    consent->transContentCCPA = content;
    // The canvas is hidden as well as the panels in it, so showing one takes both: the canvas
    // active and that panel active.
    root.SetActive(false);
    return consent;
}

}  // namespace ConsentScreen
