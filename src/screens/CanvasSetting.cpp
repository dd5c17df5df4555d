/*
 * Runs the settings panel with its sound, music and vibration switches. Opening reads the saved
 * record once and shows the matching button of each pair; after that, a click passes the new state
 * to the audio manager and swaps the pair itself, without reading the record again. Leaving
 * through the exit button resumes the game and brings the banner back, and the privacy button
 * takes that same path before it reopens the consent panel. The template builds the three rows
 * from one table of member pointers.
 */
#include "screens/CanvasSetting.h"

#include <string>

#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "screens/ScreenOutside.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CDPR_CCPA.h"

namespace {

// Shows one button of the pair and hides the other: for isOn = true the open button shows and the
// close button is hidden. Both must be switched together, because they occupy the same place.
void ShowPair(const eng::Ref<eng::GameObject>& open, const eng::Ref<eng::GameObject>& close,
              bool isOn) {
    if (eng::GameObject* o = open.Get()) o->SetActive(isOn);
    if (eng::GameObject* c = close.Get()) c->SetActive(!isOn);
}

// Can return null; each caller then skips the state change but still swaps its buttons.
AudioManager* Audio() {
    return AudioManager::ins.Get();
}

}  // namespace

void CanvasSetting::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    // Without a data manager the pairs keep whatever state they last had.
    if (DataManager* data = DataManager::ins.Get()) {
        const GameData& record = data->gameData;
        SetUpSoundButton(record.isSoundOn);
        SetupMusicButton(record.isMusicOn);
        SetupVibrateButton(record.isVibrateOn);
    }
    // Checked again at each opening, because the consent object may appear or go away between two
    // openings.
    if (eng::GameObject* privacy = privacyButton.Get())
        privacy->SetActive(CDPR_CCPA::Ins.Get() != nullptr);
    ScreenOutside::ShowMRECsAds(eng::AdViewPosition::BottomCenter);
    // The exit handler is the counterpart that shows the banner again, so a new way of closing the
    // panel has to do that as well.
    ScreenOutside::HideBanner();
}

// Changes the buttons alone, not the setting, so opening the panel can call it without side
// effects on the audio.
void CanvasSetting::SetUpSoundButton(bool isOn) {
    ShowPair(soundOpenButton, soundCloseButton, isOn);
}
void CanvasSetting::SetupMusicButton(bool isOn) {
    ShowPair(musicOpenButton, musicCloseButton, isOn);
}
void CanvasSetting::SetupVibrateButton(bool isOn) {
    ShowPair(vibrateOpenButton, vibrateCloseButton, isOn);
}

// Each click sounds first: turning the sound on clicks while the player is still off, so that
// click is silent.
void CanvasSetting::OnClickSoundOpenButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    // The open button is the one visible while the sound is on, so tapping it turns the sound off;
    // the close button does the reverse. The music and vibration pairs follow the same rule.
    if (AudioManager* a = Audio()) a->SetSoundState(false);
    SetUpSoundButton(false);
}

void CanvasSetting::OnClickSoundCloseButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (AudioManager* a = Audio()) a->SetSoundState(true);
    SetUpSoundButton(true);
}

void CanvasSetting::OnClickMusicOpenButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (AudioManager* a = Audio()) a->SetMusicState(false);
    SetupMusicButton(false);
}

void CanvasSetting::OnClickMusicCloseButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (AudioManager* a = Audio()) a->SetMusicState(true);
    SetupMusicButton(true);
}

void CanvasSetting::OnClickVibrateOpenButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    // Vibration is switched through the audio manager too, like the other two settings.
    if (AudioManager* a = Audio()) a->SetVibrateState(false);
    SetupVibrateButton(false);
}

void CanvasSetting::OnClickVibrateCloseButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (AudioManager* a = Audio()) a->SetVibrateState(true);
    SetupVibrateButton(true);
}

void CanvasSetting::OnClickExitButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    // The panel does not pause the game itself, but it has to undo the caller's pause here, or the
    // game would stay frozen behind the closed panel.
    if (GameManager* gm = GameManager::ins.Get()) gm->UnpauseGame();
    ScreenOutside::ReShowBanner();
    Close();
}

// The settings close first: the advert they show would cover the panel's buttons.
void CanvasSetting::OnClickPrivacyButton() {
    // Going through the exit handler also plays the click, resumes the game and restores the
    // banner, so none of that is repeated here.
    OnClickExitButton();
    if (CDPR_CCPA* consent = CDPR_CCPA::Ins.Get()) consent->ShowAgain();
}

eng::Prefab CanvasSetting::Template() {
    return eng::Prefab("CanvasSetting", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderSetting);
        // Must exist before the rows are built, since the loop stores each button in a field of
        // this component.
        auto* screen = root.AddComponent<CanvasSetting>();
        eng::Ref<CanvasSetting> self = screen;
        eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
        UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);

        eng::GameObject& panel = *UiBuild::Node(root, "Panel", {0, 120}, {880, 1000})->gameObject();
        UiBuild::Picture(panel, "panel_round", UiStyle::kPanel, true);
        UiBuild::LabelNode(panel, "Title", "Settings", {0, 400}, {700, 110}, UiStyle::kTextLarge);
        eng::Button* exit = UiBuild::ButtonNode(panel, "ExitButton", "icon_close", {380, 440},
                                                UiStyle::kBadge * 1.6f, UiStyle::kAlert);
        exit->onClick.AddListener([self] {
            if (CanvasSetting* s = self.Get()) s->OnClickExitButton();
        });

        // One row per switch: its name on the left, the on and off buttons in the same place on
        // the right (only one of them shows).
        struct Row {
            // Prefix of the node names, apart from the visible caption: "Vibrate" gives
            // VibrateLabel, VibrateOpenButton and VibrateCloseButton, while the player reads
            // "Vibration".
            const char* name;
            const char* caption;
            float y;
            // Pointers to members say which fields of the screen the loop fills, so a single loop
            // body serves all the rows.
            eng::Ref<eng::GameObject> CanvasSetting::*open;
            eng::Ref<eng::GameObject> CanvasSetting::*close;
            // Named after the button that is clicked, not after the result: onOpen belongs to the
            // ON button and so switches the setting off.
            void (CanvasSetting::*onOpen)();
            void (CanvasSetting::*onClose)();
        };
        // Rows are 200 units apart. A further switch needs a row here, its two fields and two
        // handlers, and a call in OnOpenCanvas to show its saved state.
        const Row rows[] = {
            {"Sound", "Sound", 180, &CanvasSetting::soundOpenButton,
             &CanvasSetting::soundCloseButton, &CanvasSetting::OnClickSoundOpenButton,
             &CanvasSetting::OnClickSoundCloseButton},
            {"Music", "Music", -20, &CanvasSetting::musicOpenButton,
             &CanvasSetting::musicCloseButton, &CanvasSetting::OnClickMusicOpenButton,
             &CanvasSetting::OnClickMusicCloseButton},
            {"Vibrate", "Vibration", -220, &CanvasSetting::vibrateOpenButton,
             &CanvasSetting::vibrateCloseButton, &CanvasSetting::OnClickVibrateOpenButton,
             &CanvasSetting::OnClickVibrateCloseButton},
        };
        for (const Row& row : rows) {
            UiBuild::LabelNode(panel, std::string(row.name) + "Label", row.caption, {-160, row.y},
                               {420, 110}, UiStyle::kTextBody, UiStyle::kTextLight,
                               eng::TextAnchor::MiddleLeft);
            eng::Button* on =
                UiBuild::ButtonNode(panel, std::string(row.name) + "OpenButton", "toggle_on",
                                    {250, row.y}, {220, 110}, UiStyle::kButtonGreen);
            UiBuild::Label(*on->gameObject(), "ON", UiStyle::kTextSmall);
            eng::Button* off =
                UiBuild::ButtonNode(panel, std::string(row.name) + "CloseButton", "toggle_off",
                                    {250, row.y}, {220, 110}, UiStyle::kButtonGrey);
            UiBuild::Label(*off->gameObject(), "OFF", UiStyle::kTextSmall);
            // Without these two assignments ShowPair would find empty references and leave both
            // buttons visible on top of each other.
            screen->*row.open = on->gameObject();
            screen->*row.close = off->gameObject();
            // The handler pointer is copied into the listener because the table is local to this
            // builder and is gone by the time of a click.
            on->onClick.AddListener([self, f = row.onOpen] {
                if (CanvasSetting* s = self.Get()) (s->*f)();
            });
            off->onClick.AddListener([self, f = row.onClose] {
                if (CanvasSetting* s = self.Get()) (s->*f)();
            });
        }
        // Up by the title: the advert under the panel covers its lower part.
        eng::Button* privacy = UiBuild::ButtonNode(panel, "PrivacyButton", "button_round",
                                                   {-310, 420}, {200, 80}, UiStyle::kButtonBlue);
        UiBuild::Label(*privacy->gameObject(), "Privacy", UiStyle::kTextTiny);
        screen->privacyButton = privacy->gameObject();
        privacy->onClick.AddListener([self] {
            if (CanvasSetting* s = self.Get()) s->OnClickPrivacyButton();
        });

        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
