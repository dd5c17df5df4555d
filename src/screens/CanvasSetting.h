#pragma once

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"

namespace eng {
class GameObject;
}

// Three on/off switches (sound, music, vibration), each a pair of buttons of which the one for
// the current state shows, and a button that reopens the privacy consent panel. The game is paused
// while it is open (the caller pauses; exit resumes).
class CanvasSetting : public UICanvas {
public:
    eng::Ref<eng::GameObject> soundOpenButton;
    eng::Ref<eng::GameObject> soundCloseButton;
    eng::Ref<eng::GameObject> musicOpenButton;
    eng::Ref<eng::GameObject> musicCloseButton;
    eng::Ref<eng::GameObject> vibrateOpenButton;
    eng::Ref<eng::GameObject> vibrateCloseButton;
    // Shows the privacy consent panel again, so the answer can be changed (only in a game that
    // has the consent screen).
    eng::Ref<eng::GameObject> privacyButton;

    void OnOpenCanvas() override;

    void SetUpSoundButton(bool isOn);
    void SetupMusicButton(bool isOn);
    void SetupVibrateButton(bool isOn);

    void OnClickSoundOpenButton();
    void OnClickSoundCloseButton();
    void OnClickMusicOpenButton();
    void OnClickMusicCloseButton();
    void OnClickVibrateOpenButton();
    void OnClickVibrateCloseButton();
    void OnClickExitButton();
    void OnClickPrivacyButton();

    static eng::Prefab Template();
};
