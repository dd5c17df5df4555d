/*
 * Settles a gate's numbers and tints once in Start, then fades the glass and labels every frame
 * from the colours stored there. The first contact with the ball latches isTrigger, picks a half
 * by the ball's local x, and passes that half's operation through DeltaOf to the ball's score.
 * Labels, tints, score changes and effects all read the same type and number, so a half does what
 * it shows.
 */
#include "track/PlusMinusMultipleDivide.h"

#include <limits>

#include "frame/DataManager.h"
#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"
#include "track/RoadItemLinks.h"

namespace {

// Goes by the operation and not the number: a multiply by 0 still counts as good.
bool IsGood(ScoreHandleType type) {
    return type == ScoreHandleType::Plus || type == ScoreHandleType::Multiple;
}

// Without a DataManager the score of a default-built GameData stands in.
int StartScore() {
    DataManager* data = DataManager::ins.Get();
    return data ? data->gameData.playerScore : GameData().playerScore;
}

// Callers work in 64 bits and narrow here: tripling 2,000,000,000 asks for a change of
// 4,000,000,000 and gets 2,147,483,647.
int ClampToInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void WriteHalf(const eng::Ref<eng::Text>& label, const eng::Ref<eng::MeshRenderer>& glass,
               ScoreHandleType type, int operand, const eng::Color& tint) {
    if (eng::Text* text = label.Get())
        text->text = PlusMinusMultipleDivide::GetIt(type) + std::to_string(operand);
    if (eng::MeshRenderer* r = glass.Get()) r->color = tint;
}

}  // namespace

std::string PlusMinusMultipleDivide::GetIt(ScoreHandleType type) {
    switch (type) {
        case ScoreHandleType::Plus:
            return "+";
        case ScoreHandleType::Minus:
            return "-";
        case ScoreHandleType::Multiple:
            return "x";
        case ScoreHandleType::Divide:
            // The two UTF-8 bytes of the division sign.
            return "\xC3\xB7";
    }
    return "";
}

int PlusMinusMultipleDivide::DeltaOf(ScoreHandleType type, int operand, int score) {
    const long long n = operand;
    const long long s = score;
    switch (type) {
        case ScoreHandleType::Plus:
            return ClampToInt(n);
        case ScoreHandleType::Minus:
            return ClampToInt(-n);
        case ScoreHandleType::Multiple:
            // The change and not the product: x3 on a score of 10 gives 2 * 10 = 20, which makes
            // 30.
            return ClampToInt((n - 1) * s);
        case ScoreHandleType::Divide: {
            // Whole-number quotient: 10 by 3 gives q = 3 and a change of -2 * 3 = -6, leaving 4. A
            // score of 2 by 3 gives q = 0, so it stays 2.
            const long long q = n == 0 ? 0 : s / n;
            return ClampToInt((1 - n) * q);
        }
    }
    return 0;
}

void PlusMinusMultipleDivide::Start() {
    // Gates that add or take grow with the start-score upgrade; factors stay as authored.
    const int start = StartScore();
    // Must come before the labels are written. With a start score of 5, an authored 10 becomes +15
    // or -15.
    if (leftType == ScoreHandleType::Plus || leftType == ScoreHandleType::Minus) leftScore += start;
    if (rightType == ScoreHandleType::Plus || rightType == ScoreHandleType::Minus)
        rightScore += start;
    UpdateLeft();
    UpdateRight();
    // Read after UpdateLeft and UpdateRight have tinted the glass, because Update writes these
    // stored colours back and would otherwise undo the tint.
    if (const eng::MeshRenderer* r = leftRenderer.Get()) leftColor = r->color;
    if (const eng::MeshRenderer* r = rightRenderer.Get()) rightColor = r->color;
    if (const eng::Text* t = leftText.Get()) leftTextColor = t->color;
    if (const eng::Text* t = rightText.Get()) rightTextColor = t->color;
}

void PlusMinusMultipleDivide::UpdateLeft() {
    WriteHalf(leftText, leftRenderer, leftType, leftScore, IsGood(leftType) ? goodColor : badColor);
}

void PlusMinusMultipleDivide::UpdateRight() {
    WriteHalf(rightText, rightRenderer, rightType, rightScore,
              IsGood(rightType) ? goodColor : badColor);
}

void PlusMinusMultipleDivide::Update() {
    const eng::GameObject* node = gateNode.Get();
    const float a = RoadItems::GlassFade(node ? node->transform() : transform(), 25.0f);
    // A negative fade means no change this frame; the colours stay as last written.
    if (a < 0.0f) return;
    alpha = a;
    leftTextColor.a = a;
    rightTextColor.a = a;
    // Glass peaks at defaultAlpha, 0.55 unless changed, while the text takes the fade unscaled.
    leftColor.a = a * defaultAlpha;
    rightColor.a = a * defaultAlpha;
    if (eng::MeshRenderer* r = leftRenderer.Get()) r->color = leftColor;
    if (eng::MeshRenderer* r = rightRenderer.Get()) r->color = rightColor;
    if (eng::Text* t = leftText.Get()) t->color = leftTextColor;
    if (eng::Text* t = rightText.Get()) t->color = rightTextColor;
}

void PlusMinusMultipleDivide::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag(Tags::TAG_PLAYER_BALL)) return;
    if (isTrigger) return;
    // Set before anything else happens, so a second contact cannot score the gate again; the road
    // bot also skips a gate with this flag.
    isTrigger = true;
    PlayerOutside::PlaySound(SoundType::GlassBreak);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
    PlayerBalls* ball = RoadItems::PlayerBall();
    if (ball == nullptr) return;
    // The middle of the road (0) belongs to the right half.
    if (ball->transform()->GetLocalPosition().x < 0.0f) {
        // Just the half that was hit loses its glass; the other stays up.
        Handle(leftType, leftScore);
        if (eng::GameObject* g = leftGlass.Get()) g->SetActive(false);
    } else {
        Handle(rightType, rightScore);
        if (eng::GameObject* g = rightGlass.Get()) g->SetActive(false);
    }
}

void PlusMinusMultipleDivide::Handle(ScoreHandleType type, int score) {
    PlayerBalls* ball = RoadItems::PlayerBall();
    if (ball == nullptr) return;
    // DeltaOf needs the score as it stands before the change, since multiply and divide depend on
    // it.
    ball->UpdateScore(DeltaOf(type, score, ball->Score()));
    eng::Transform* pivot = ball->modelPivot.get();
    PlayerOutside::PopEffect(IsGood(type) ? EffectType::GlassGreen : EffectType::GlassRed,
                             ball->transform()->GetPosition(), eng::IdentityRotation(),
                             ball->transform(), pivot);
}
