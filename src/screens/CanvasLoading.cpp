/*
 * Shows a progress bar while a scene loads in the background, then lets that scene take over.
 * Build creates the nodes on an inactive root, hands them to the component and activates the root
 * last. Awake then records the starting pose, Start launches a routine that loads the scene and
 * advances the shown progress, and Update spins the ball independently of the loading. The bar and
 * the character are both placed from the same progress value, so they move together.
 */
#include "screens/CanvasLoading.h"

#include <algorithm>

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

void CanvasLoading::Awake() {
    if (eng::GameObject* b = ball.Get()) {
        // All three angles are kept because Update writes the whole rotation back each frame and
        // changes just the x part.
        const eng::Vector3 angles = b->transform()->GetLocalEulerAngles();
        ballX = angles.x;
        ballY = angles.y;
        ballZ = angles.z;
    }
    // Must come before PlaceCharacter, which writes both coordinates: with characterY still 0 the
    // character would jump off its row at y = -430.
    if (eng::RectTransform* c = character.Get()) characterY = c->GetAnchoredPosition().y;
    if (eng::Slider* s = slider.Get()) s->SetValueWithoutNotify(0.0f);
    PlaceCharacter(0.0f);
}

void CanvasLoading::Start() {
    if (eng::Animator* a = alpha.Get()) a->Play("Take 001");
    StartRoutine(eng::Routines::Sequence()
                     .WaitFrame()
                     .Do([this] {
                         i = 0.0f;
                         loading = eng::Engine::Current().LoadSceneAsync(sceneIndex);
                         // Set in the same step that starts the load; otherwise the scene could
                         // take over as soon as it is ready, with the bar still part way.
                         loading->allowSceneActivation = false;
                     })
                     .Loop([this]() -> std::optional<eng::Yield> {
                         // Tested before the step, so the last value has been on screen for a
                         // frame when the scene is released. At 0.18 a second, 0.99 takes 5.5 s.
                         if (i >= kActivateAt) {
                             loading->allowSceneActivation = true;
                             return std::nullopt;
                         }
                         // With activation held, progress stops at 0.9, so dividing by 0.9
                         // stretches it to the full range: 0.45 becomes 0.5 and 0.9 becomes 1.
                         const float real = std::clamp(loading->progress / 0.9f, 0.0f, 1.0f);
                         // The bar waits whenever it has caught up with the real progress, and
                         // resumes once that grows again.
                         if (i < real) i += kFillPerSecond * eng::Time::DeltaTime();
                         if (eng::Slider* s = slider.Get()) s->SetValueWithoutNotify(i);
                         PlaceCharacter(i);
                         return eng::Yield::NextFrame();
                     }));
}

void CanvasLoading::Update() {
    eng::GameObject* b = ball.Get();
    if (b == nullptr) return;
    // The angle is summed in ballX, not read back from the transform. At -260 degrees a second a
    // full turn takes about 1.4 s.
    ballX += kBallSpinPerSecond * eng::Time::DeltaTime();
    b->transform()->SetLocalEulerAngles({ballX, ballY, ballZ});
}

// Maps progress to an x centred on zero: 0 gives -361, 0.5 gives 0 and 1 gives 361.
void CanvasLoading::PlaceCharacter(float progress) {
    if (eng::RectTransform* c = character.Get())
        c->SetAnchoredPosition({progress * kCharacterTravel - kCharacterTravel / 2, characterY});
}

CanvasLoading* CanvasLoading::Build(eng::Engine& engine, int sceneToLoad) {
    eng::GameObject* root = engine.CreateGameObject("CanvasLoading");
    // Awake reads the slider, character and ball, which are assigned further down, so the root
    // stays inactive until they are set.
    root->SetActive(false);
    UiBuild::ScreenRoot(*root, UiStyle::kOrderLoading);
    eng::RectTransform* back = UiBuild::Fill(*root, "Background");
    UiBuild::Picture(*back->gameObject(), "loading_background", UiStyle::kButtonBlue);
    UiBuild::LabelNode(*root, "Title", "SUMBALL", {0, 420}, {900, 200}, UiStyle::kTextTitle * 1.4f,
                       UiStyle::kTextLight);

    eng::RectTransform* ballNode = UiBuild::Node(*root, "Ball", {0, 60}, {260, 260});
    UiBuild::Picture(*ballNode->gameObject(), "loading_ball", UiStyle::kMoney);

    // The bar: a track, a fill stretched by the slider, and the character riding on top.
    eng::RectTransform* bar = UiBuild::Node(*root, "Slider", {0, -520}, {kCharacterTravel, 56});
    UiBuild::Picture(*bar->gameObject(), "bar_track", UiStyle::kInk);
    eng::RectTransform* fillArea = UiBuild::Fill(*bar->gameObject(), "Fill Area");
    eng::RectTransform* fill = UiBuild::Fill(*fillArea->gameObject(), "Fill");
    UiBuild::Picture(*fill->gameObject(), "bar_fill", UiStyle::kMoney);
    auto* barSlider = bar->gameObject()->AddComponent<eng::Slider>();
    // The slider is display only; a touch must not drag the progress.
    barSlider->interactable = false;
    barSlider->fillRect = fill;
    eng::RectTransform* runner = UiBuild::Node(*root, "Character", {0, -430}, {120, 120});
    UiBuild::Picture(*runner->gameObject(), "loading_character", UiStyle::kTextLight);
    UiBuild::LabelNode(*root, "Caption", "Loading...", {0, -640}, {600, 80}, UiStyle::kTextSmall,
                       UiStyle::kTextLight);

    auto* loadingScreen = root->AddComponent<CanvasLoading>();
    loadingScreen->slider = barSlider;
    loadingScreen->character = runner;
    loadingScreen->alpha = root->AddComponent<eng::Animator>();
    loadingScreen->ball = ballNode->gameObject();
    loadingScreen->sceneIndex = sceneToLoad;
    root->SetActive(true);
    return loadingScreen;
}
