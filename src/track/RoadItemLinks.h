#pragma once

// What the road items reach in the scene: the player's ball and running state, the remaining
// power-boost time, the one-shot obstacle switch and the glass fade curve. Each answer is null
// (or neutral) when the scene has no player or configuration, so an item in a bare scene idles.

class PlayerBalls;
class PlayerCon;
class PlayerRunningState;

namespace eng {
class AnimationCurve;
class Transform;
}  // namespace eng

namespace RoadItems {

PlayerCon* Player();
PlayerBalls* PlayerBall();
PlayerRunningState* RunningState();
// Seconds-like progress of the running power boost; above 0.01 while one runs.
float PowerTimeLeft();
bool IsObstacleOneShot();

// The game configuration's glass curve; a straight 0 → 1 line when there is no configuration.
const eng::AnimationCurve& GlassAlphaCurve();
// The distance fade of an item: the glass curve at 1 − clamp((d − nearDist) ÷ 75, 0, 1), d being
// the distance from `node` to the player ball. Negative when there is no player ball to measure.
float GlassFade(const eng::Transform* node, float nearDist);

}  // namespace RoadItems
