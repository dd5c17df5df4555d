#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class Graphic;
class Text;

// A single-line text field. A press focuses it (the event system's selected object) and typed
// text arrives through EventSystem::SubmitTextInput; Enter ends the edit, Escape restores the
// text it had when focused, a press elsewhere ends the edit. IntegerNumber takes digits and
// one leading minus sign only, whether typed or set from code. The text shows in textComponent,
// the placeholder only while the text is empty.
class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0 = no limit
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& GetText() const { return text; }
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    bool IsFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;

private:
    std::string Filter(std::string_view value, std::u32string current) const;
    void Assign(std::string value, bool notify);
    void UpdateLabel();

    std::string text;
    std::string textAtFocus;
    bool focused = false;
};

}  // namespace eng
