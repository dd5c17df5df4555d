/*
 * Drives slider, toggle, input field, image and button as a player would, and checks their values,
 * events and drawn look. The screen has the size of the canvas reference, so a widget centred on
 * the canvas is hit at (540, 960). The pointer helpers queue an event and run a frame, so its
 * effect can be read straight after. Typed text and keys go through the event system to the
 * focused field and take effect without a frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

class Widgets : public UiFixture {};

TEST_F(Widgets, SliderFollowsThePointerAndStretchesItsFill) {
    Canvas* canvas = MakeCanvas("Loading");
    Image* track = MakeImage(canvas, "Progress", {0, 0}, {800, 60});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* area = MakeNode(track, "Fill Area");
    StretchFull(area);
    RectTransform* fill = MakeImage(area, "Fill")->GetRectTransform();
    // With no size delta the anchors alone decide the fill's width. The slider moves the right
    // anchor to its value, so 0.25 of the 800-wide track gives 200.
    fill->SetSizeDelta({0, 0});
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    slider->SetValue(0.25f);
    EXPECT_NEAR(fill->GetRect().width, 200, 1e-3f);
    EXPECT_EQ(fill->GetAnchorMax().x, 0.25f);
    // Track from x = 140 to 940 on screen: a press at 740 is three quarters along.
    Down({740, 960});
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-5f);
    MoveTo({760, 960});
    MoveTo({2000, 960});  // past the end
    Up({2000, 960});
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_NEAR(values.front(), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    slider->SetValue(7.0f);
    // The four are 0.25 from the setter, 0.75 from the press, (760 - 140) / 800 = 0.775 from the
    // first move and 1 from the second. The release at the same point adds none.
    EXPECT_EQ(values.size(), 4u) << "clamped to the same 1: no change to report";
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Canvas* canvas = MakeCanvas("Setting");
    Image* box = MakeImage(canvas, "Sound", {0, 0}, {100, 100});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = MakeImage(box, "Checkmark");
    // The mark lies over the middle of the box, so it must let the taps through to the box.
    check->raycastTarget = false;
    toggle->graphic = check;
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Tap({540, 960});
    // The toggle starts on, so the first tap turns it off and hides the mark.
    EXPECT_FALSE(toggle->GetIsOn());
    EXPECT_FALSE(check->IsEnabled());
    Tap({540, 960});
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // Changes the state without telling the listeners, so the list stays at two.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(Widgets, NumericInputFieldTakesTypedDigitsOnly) {
    Canvas* canvas = MakeCanvas("MKTCheatCanvas");
    Image* box = MakeImage(canvas, "InputField", {0, 0}, {400, 100});
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    auto* label = MakeNode(box, "Text")->gameObject()->AddComponent<Text>();
    auto* hint = MakeNode(box, "Placeholder")->gameObject()->AddComponent<Text>();
    field->textComponent = label;
    field->placeholder = hint;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
    EventSystem* events = Ui().GetEventSystem();

    events->SubmitTextInput("12");
    EXPECT_EQ(field->GetText(), "") << "typing goes nowhere before the field is focused";
    Tap({540, 960});
    EXPECT_TRUE(field->IsFocused());
    events->SubmitTextInput("-4x5.\n6");
    // The letter, the dot and the line break are dropped and the rest is kept in order. The minus
    // is accepted because the field was empty; the one typed next, after digits, is not.
    EXPECT_EQ(field->GetText(), "-456");
    events->SubmitTextInput("-");
    EXPECT_EQ(field->GetText(), "-456");
    EXPECT_EQ(label->text, "-456");
    EXPECT_FALSE(hint->IsEnabled());
    // Backspace takes off the 6. Enter then ends the edit, which reports "-45" once and drops the
    // focus.
    events->SubmitKey(UiKey::Backspace);
    events->SubmitKey(UiKey::Enter);
    EXPECT_EQ(ended, std::vector<std::string>{"-45"});
    EXPECT_FALSE(field->IsFocused());

    // Escape restores what the field had when focused; a press elsewhere ends an edit.
    Tap({540, 960});
    events->SubmitTextInput("9");
    events->SubmitKey(UiKey::Escape);
    EXPECT_EQ(field->GetText(), "-45");
    Tap({540, 960});
    // The box covers y from 910 to 1010, so this tap lands well outside it.
    Tap({540, 100});
    EXPECT_FALSE(field->IsFocused());
    // Text set from code passes the same filter as typed text. Nothing of "abc" is left, and the
    // empty field shows its hint again.
    field->SetText("abc");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(hint->IsEnabled());
}

TEST_F(Widgets, SetNativeSizeUsesTheRegisteredSpriteSize) {
    Canvas* canvas = MakeCanvas("AlphabetShop");
    Image* icon = MakeImage(canvas, "Icon");
    // With stretched anchors the size would follow the canvas. SetNativeSize must give 202 x 274
    // whatever the anchors were.
    icon->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
    Ui().RegisterSpriteSize("alpha_A", {202, 274});
    icon->sprite = "alpha_A";
    icon->SetNativeSize();
    EXPECT_EQ(icon->GetRectTransform()->GetRect().Size(), Vector2(202, 274));

    ScopedLogCapture log;
    icon->sprite = "missing";
    icon->SetNativeSize();
    // A sprite without a registered size leaves the rect alone and logs one warning.
    EXPECT_EQ(icon->GetRectTransform()->GetRect().Size(), Vector2(202, 274));
    EXPECT_EQ(log.sink().CountLevel(LogLevel::Warning), 1);
}

TEST_F(Widgets, PressedButtonIsTintedAndDisabledOneGreyed) {
    Canvas* canvas = MakeCanvas("Home");
    Button* button = MakeButton(canvas, "Upgrade", {0, 0}, {300, 300}, nullptr);
    // Builds the draw list afresh on each call, so it shows the current state. The button's image
    // is the only widget on the canvas and therefore item 0.
    auto tint = [&] { return Ui().BuildDrawList().items.at(0).color; };
    Down({540, 960});
    EXPECT_EQ(tint(), button->pressedColor);
    Up({540, 960});
    EXPECT_EQ(tint(), Color::white);
    button->interactable = false;
    // interactable is a plain field, so a frame runs before the tint is read.
    Step();
    EXPECT_EQ(tint(), button->disabledColor);
}

}  // namespace
}  // namespace eng::test
