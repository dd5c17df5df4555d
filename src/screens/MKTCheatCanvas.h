#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class InputField;
}

// The testers' panel: freezes the game while open, edits the progress record from one number
// field, jumps to a level, reloads the level, hides every screen (for recording footage), and
// opens the upgrade offer and the privacy panel on demand. A plain scene component made once per
// process in the start-up scene; it survives the scene loads.
class MKTCheatCanvas : public eng::Component {
public:
    // Designer-set.
    eng::Ref<eng::GameObject> cheatPanel;
    eng::Ref<eng::InputField> inputField;
    // The global time scale when the panel opened.
    float ts = 1.0f;

    void Awake() override;
    // F1 shows or hides the panel.
    void Update() override;

    void OnCLickToogle();
    void OnClickToogleUI();
    void OnClickJumpToLevel();
    void OnCLickAddMoney();
    void OnChangeInitScoreLevel();
    void OnChangeIncomeLevel();
    void OnClickChangeShieldLevel();
    void OnClickChangePowerLevel();
    void OnCLickReload();
    // Ours: what testers need besides.
    void OnClickUpgradeOffer();
    void OnClickPrivacy();

    bool IsOpen() const;
    // The field as a whole number: text that is not one reads as 0.
    int InputNumber() const;
    static int ReadWholeNumber(const std::string& text);

    // The panel with its buttons, hidden, surviving scene loads.
    static MKTCheatCanvas* Create();
};
