/*
 * Plays a label that rises and fades, then hands it back to its displayer. Pop first copies the
 * main text's look to the outlines, then runs two tweens of equal duration, one for alpha and one
 * for the move. The end of the move is what pushes the label to the displayer.
 */
#include "player/PopText.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "player/PopTextDisplayer.h"

void PopText::SetAlpha(float alpha) {
    if (eng::Text* t = text.Get()) t->SetAlpha(alpha);
    for (const eng::Ref<eng::Text>& outline : outlines)
        if (eng::Text* o = outline.Get()) o->SetAlpha(alpha);
}

void PopText::Pop(PopTextDisplayer& popTextDisplayer, float height, float duration,
                  const eng::AnimationCurve& upCurve, const eng::AnimationCurve& alphaCurve) {
    // A label popped again while still moving must lose its old tweens, or the earlier move would
    // push it back too soon.
    curAlphaTween.Kill();
    curMoveTween.Kill();
    if (const eng::Text* t = text.Get())
        for (const eng::Ref<eng::Text>& outline : outlines)
            if (eng::Text* o = outline.Get()) {
                o->text = t->text;
                o->font = t->font;
                o->fontSize = t->fontSize;
            }
    // The callbacks look both objects up through references each time, since either may be
    // destroyed while the tweens run.
    eng::Ref<PopText> self = this;
    curAlphaTween = eng::Tweens::To([] { return 0.0f; },
                                    [self](float a) {
                                        if (PopText* p = self.Get()) p->SetAlpha(a);
                                    },
                                    1.0f, duration)
                        .SetEase(alphaCurve)
                        .SetOwner(gameObject())
                        .SetPresentationOnly();
    eng::Ref<PopTextDisplayer> displayer = &popTextDisplayer;
    curMoveTween = eng::Tweens::MoveLocal(transform(), {0.0f, height, 0.2f}, duration)
                       .SetEase(upCurve)
                       .SetPresentationOnly()
                       .OnComplete([displayer, self] {
                           PopTextDisplayer* d = displayer.Get();
                           PopText* p = self.Get();
                           if (d != nullptr && p != nullptr) d->Push(*p);
                       });
}
