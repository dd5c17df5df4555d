#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/PlayerFixture.h"
#include "bonus/BonusLinks.h"
#include "bonus/BreakBlock.h"
#include "bonus/BreakBlockBuilder.h"
#include "bonus/PlayerBonusState.h"
#include "frame/AssetHolder.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace bonus_test {

using player_test::CallLog;

// The map's end-of-road markers, as plain nodes.
class FieldMap : public eng::Component, public BonusMapLink {
public:
    bool isBeizerPath = false;
    PlayerNode endStartPoint;
    PlayerNode endEndPoint;
    PlayerNode lastRoadPos;
    PlayerNode standPoint;

    bool IsBeizerPath() const override { return isBeizerPath; }
    eng::Transform* EndStartPoint() const override { return endStartPoint.get(); }
    eng::Transform* EndEndPoint() const override { return endEndPoint.get(); }
    eng::Transform* LastRoadPos() const override { return lastRoadPos.get(); }
    eng::Transform* StandPoint() const override { return standPoint.get(); }
    void SetStandPoint(eng::Transform* point) override { standPoint = point; }
};

// Writes down what the field and the shot ask of the level manager.
class LevelRecorder : public eng::Component, public BonusLevelLink {
public:
    void AddBreakBlock(int num) override {
        added.push_back(num);
        breakBlockDestroyed += num;
        calls.push_back("add " + std::to_string(num));
    }
    void BallReachEndStageHandle() override { calls.push_back("reach end"); }
    void UpdateMoney() override {
        calls.push_back("money " + std::to_string(breakBlockDestroyed));
        breakBlockDestroyed = 0;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& c : calls)
            if (c == line) ++n;
        return n;
    }
    std::vector<int> added;
    int breakBlockDestroyed = 0;
    std::vector<std::string> calls;
};

// The player's rig on a straight road along +z ending at `roadLength`, where a block field of
// the real builder begins; a recording level manager; the configuration's block templates.
class BonusFixture : public player_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        eng::Time::SetTimeScale(1.0f);
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
    }

    // The road, the rig and the field; the record may be changed before.
    void BuildField(int rows, float roadLength = 30.0f, bool isBeizerPath = false) {
        Build(roadLength);
        eng::GameObject* mapObject = engine.CreateGameObject("Field Map");
        map = mapObject->AddComponent<FieldMap>();
        map->isBeizerPath = isBeizerPath;
        map->endStartPoint = Node("End Start Point", {0, 0, roadLength});
        map->endEndPoint = Node("End End Point", {0, 0, roadLength + 10});
        map->lastRoadPos = Node("Last Road Pos", {0, 0, roadLength});
        level = engine.CreateGameObject("Level")->AddComponent<LevelRecorder>();
        builder = BuildBreakBlockBuilder();
        builder->numOfRow = rows;
        builder->Setup(map->EndStartPoint(), map->EndEndPoint());
        builder->Build();
    }

    // Puts the rig at the end of the road, the ball `side` units to the right, and shoots.
    void Shoot(float side = 0.0f) {
        con->transform()->SetPosition(map->EndStartPoint()->GetPosition());
        eng::Vector3 p = Ball().transform()->GetLocalPosition();
        p.x = side;
        Ball().transform()->SetLocalPosition(p);
        con->SwitchState(con->bonusState.get());
    }

    // Steps until the end screen is asked for, at most `maxFrames`; the frames taken.
    int StepUntilEndScreen(int maxFrames = 60 * 20) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (calls.Count("ui OpenUI EndGame") > 0) return i;
        }
        return -1;
    }

    eng::GameObject* Node(const std::string& name, eng::Vector3 position) {
        eng::GameObject* o = engine.CreateGameObject(name);
        o->transform()->SetPosition(position);
        return o;
    }
    PlayerBonusState& Bonus() { return *con->bonusState; }
    // The normal and tall blocks of the field, row by row in the order they were placed.
    std::vector<std::vector<BreakBlock*>> Rows() const {
        std::vector<std::vector<BreakBlock*>> rows;
        for (const PlayerNode& row : builder->tempParent) {
            std::vector<BreakBlock*> blocks;
            for (eng::Transform* child : row->Children())
                if (auto* block = child->gameObject()->GetComponent<BreakBlock>())
                    blocks.push_back(block);
            rows.push_back(blocks);
        }
        return rows;
    }
    // The lane (0 middle, 1 right, 2 left) whose first `rows` rows hold no tall block, or -1.
    int LaneWithoutTallBlocks(int rows) const {
        const auto all = Rows();
        for (int lane = 0; lane < 3; ++lane) {
            bool free = true;
            for (int r = 0; r < rows; ++r)
                if (all[r][lane]->isBigger) free = false;
            if (free) return lane;
        }
        return -1;
    }
    // Log lines of that level starting with `prefix`.
    int LogLines(const std::string& prefix, eng::LogLevel kind) {
        int n = 0;
        for (const auto& line : log.sink().Lines())
            if (line.level == kind && line.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    static float LaneSide(int lane) { return lane == 0 ? 0.0f : (lane == 1 ? 1.72f : -1.72f); }

    FieldMap* map = nullptr;
    LevelRecorder* level = nullptr;
    BreakBlockBuilder* builder = nullptr;
};

}  // namespace bonus_test
