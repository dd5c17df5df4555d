#pragma once

// What the bonus stage asks of the level around it: the loaded map's markers at the end of the
// road (MapInstance) and the level manager's block count and field growth (LevelManager). Each is
// a small interface that the scene component behind it implements, found the way the player finds
// its links (SceneLink), so the block field and the shot run, and are tested, with whichever of
// them the scene has. A missing one is simply not called.

namespace eng {
class Transform;
}

// The map's nodes at the end of its road.
class BonusMapLink {
public:
    virtual ~BonusMapLink() = default;
    virtual bool IsBeizerPath() const = 0;
    // Where the road ends and the block field begins.
    virtual eng::Transform* EndStartPoint() const = 0;
    // The far end of the field; the field moves it when it is laid out.
    virtual eng::Transform* EndEndPoint() const = 0;
    // The end of the last road piece, where the field's entrance gate stands.
    virtual eng::Transform* LastRoadPos() const = 0;
    // Where the ball lands after crossing the whole field; written by the field.
    virtual eng::Transform* StandPoint() const = 0;
    virtual void SetStandPoint(eng::Transform* point) = 0;
};

// The level manager's calls made by the bonus stage.
class BonusLevelLink {
public:
    virtual ~BonusLevelLink() = default;
    // Counts broken blocks (a tall one counts 3) and shows the provisional money.
    virtual void AddBreakBlock(int num) = 0;
    // The ball crossed the whole field: later fields grow.
    virtual void BallReachEndStageHandle() = 0;
    // Turns the count into the level's earned money and clears it.
    virtual void UpdateMoney() = 0;
};
