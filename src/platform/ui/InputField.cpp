/*
 * Holds the text of a one-line field as UTF-8 and edits it by whole code points. Text from code or
 * the keyboard passes through Filter, and each change ends in Assign, which updates the label
 * before it notifies. Typing and keys count only between ActivateInputField and
 * DeactivateInputField.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace eng {

// Appends to `current`: the setters pass an empty string to replace the text, typing passes the
// present text.
std::string InputField::Filter(std::string_view value, std::u32string current) const {
    for (char32_t c : DecodeUtf8(value)) {
        if (characterLimit > 0 && current.size() >= static_cast<size_t>(characterLimit)) break;
        if (c == U'\n' || c == U'\r' || c == U'\t' || c < 0x20) continue;  // one line only
        if (contentType == ContentType::IntegerNumber) {
            const bool digit = c >= U'0' && c <= U'9';
            // A minus counts only as the first code point: "1-2" becomes "12" and "--5" becomes
            // "-5".
            const bool sign = c == U'-' && current.empty();
            if (!digit && !sign) continue;
        }
        current.push_back(c);
    }
    std::string out;
    for (char32_t c : current) AppendUtf8(out, c);
    return out;
}

void InputField::Assign(std::string value, bool notify) {
    if (value == text) return;
    text = std::move(value);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text);
}

void InputField::SetText(std::string_view value) {
    Assign(Filter(value, {}), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    Assign(Filter(value, {}), false);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get()) label->text = text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // A field switched off in mid-edit still reports onEndEdit.
    if (focused) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ActivateInputField() {
    // A repeated call while focused must not overwrite textAtFocus with half-edited text.
    if (focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused = true;
    textAtFocus = text;
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the event, so a listener that ends the edit again doesn't fire it twice.
    focused = false;
    onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}
void InputField::OnSelect() {
    ActivateInputField();
}
void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused) return;
    Assign(Filter(utf8, DecodeUtf8(text)), true);
}

void InputField::OnKey(UiKey key) {
    if (!focused) return;
    switch (key) {
        case UiKey::Backspace: {
            std::u32string cps = DecodeUtf8(text);
            if (cps.empty()) return;
            // Drops a whole code point, so a multi-byte character is never cut in half.
            cps.pop_back();
            std::string out;
            for (char32_t c : cps) AppendUtf8(out, c);
            Assign(std::move(out), true);
            break;
        }
        case UiKey::Enter:
            DeactivateInputField();
            break;
        case UiKey::Escape:
            // Restored first, so onEndEdit reports the old text and not the abandoned one.
            Assign(textAtFocus, true);
            DeactivateInputField();
            break;
    }
}

}  // namespace eng
