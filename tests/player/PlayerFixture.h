/*
 * Gives the player tests a small scene in which the player's outgoing calls are written down
 * instead of carried out. Recorder components take the place of the camera, overlay, labels and
 * pop text, while CallLog gathers the lines sent through PlayerOutside. A test may change Record()
 * first, then calls Build() to create the road, the recorders and the rig, and drives the run with
 * StartRun() and Step(). Running(), Ball() and Runner() reach through con, so they need a rig to
 * have been built.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "player/Balls.h"
#include "player/Human.h"
#include "player/MapDataRoad.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerLinks.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRig.h"
#include "player/PlayerRunningState.h"

namespace player_test {

// Camera and overlay that write down what the run asks of them.
class CameraRecorder : public eng::Component, public PlayerCameraLink {
public:
    void SetCamFollow(bool isFollow) override {
        calls.push_back(isFollow ? "follow on" : "follow off");
    }
    void SetCam(CameraPositionType type, eng::Ease, eng::Ease) override {
        calls.push_back("SetCam " + std::string(EnumName(type)));
    }
    float GetCamTimeSwitch(CameraPositionType) const override { return timeSwitch; }
    void SetCamFarRangeMax(float range) override {
        // The range is cut to a whole number, so 240.0f is logged as "far 240".
        calls.push_back("far " + std::to_string(int(range)));
    }
    // Zooms go into their own list with the rule that asked for them, so a test can clear and
    // check them apart from the other camera calls.
    void ZoomInOnSlowDown(float m) override { zooms.push_back({"slow", m}); }
    void ZoomourOnSpeedUp(float m) override { zooms.push_back({"fast", m}); }
    void ZoomToRoot(float) override { calls.push_back("ZoomToRoot"); }
    void CameraShake(float) override { calls.push_back("shake"); }

    struct Zoom {
        std::string rule;
        float multiplier;
    };
    // Returned for every camera placement. Tests read it to work out how many frames to wait
    // before the camera follows.
    float timeSwitch = 0.5f;
    std::vector<std::string> calls;
    std::vector<Zoom> zooms;
};

class HudRecorder : public eng::Component, public PlayerHudLink {
public:
    void DisableOnRunning() override { calls.push_back("running"); }
    void DisableOnBonusState() override { calls.push_back("bonus"); }
    void UpdatePowerValue(float p) override { power.push_back(p); }
    void UpdatePowerValueNoSmooth(float p) override { powerNoSmooth.push_back(p); }
    std::vector<std::string> calls;
    std::vector<float> power;
    std::vector<float> powerNoSmooth;
};

class LabelRecorder : public eng::Component, public BallLabelLink {
public:
    void UpdateScore(int s) override { scores.push_back(s); }
    void Show(bool isShow) override { shown = isShow; }
    void UpdateOffset(float size) override { offsets.push_back(size); }
    void Reset() override { ++resets; }
    void SetTextAlpha(float a) override { alpha = a; }
    std::vector<int> scores;
    std::vector<float> offsets;
    bool shown = false;
    int resets = 0;
    // Starts outside the 0 to 1 range, so a label whose alpha was not set cannot pass for a faded
    // one.
    float alpha = -1.0f;
};

class PopRecorder : public eng::Component, public PopTextLink {
public:
    void Pop(int num) override { pops.push_back(num); }
    std::vector<int> pops;
};

// Lines the player sent towards the game's managers (sound, analytics, screens).
struct CallLog {
    std::vector<std::string> lines;
    // Matches the start of a line, so text after the prefix does not matter. A longer name or
    // number that begins the same way is counted too: "level_start 4" would also match
    // "level_start 40".
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Static because the listener is registered as a plain function with the log passed along as
    // self.
    static void Listen(void* self, const std::string& line) {
        static_cast<CallLog*>(self)->lines.push_back(line);
    }
};

// A straight road along +z from the origin.
inline MapData StraightRoad(float length, int points = 5) {
    // Points are evenly spaced, both ends included: a length of 300 with 5 points gives z 0, 75,
    // 150, 225 and 300. At least 2 points are needed, as the spacing divides by points - 1.
    MapData map;
    RoadItemData piece;
    for (int i = 0; i < points; ++i)
        piece.listPoint.push_back(
            {0, 0, length * static_cast<float>(i) / static_cast<float>(points - 1)});
    map.roadList.push_back(piece);
    return map;
}

// A fresh scene with the progress record, the player's rig on a straight road, a recording
// camera and overlay; stepped at a fixed 60 Hz.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerOutside::SetCallListener(&CallLog::Listen, &calls);
        // Created here and not in Build() so that a test can change the record before the scene
        // reads it.
        data = engine.CreateGameObject("Data")->AddComponent<DataManager>();
    }
    // The registered listener points at this fixture's calls member, so it is taken out before the
    // fixture goes away.
    void TearDown() override { PlayerOutside::SetCallListener(nullptr, nullptr); }

    // Builds the scene; the record may be changed before.
    void Build(float roadLength = 300.0f) {
        road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
        road->map = StraightRoad(roadLength);
        eng::GameObject* services = engine.CreateGameObject("Camera");
        camera = services->AddComponent<CameraRecorder>();
        hud = services->AddComponent<HudRecorder>();
        // The scene's rig: from the game configuration when the test loaded it.
        PlayerRigParts parts = BuildPlayerRigForScene();
        con = parts.con;
        Step();  // the controller's and the ball's first run
        Step();  // the runner's first run
    }
    // Switches state directly, with no input or menu step needed.
    void StartRun() { con->SwitchState(con->runningState.get()); }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    GameData& Record() { return data->gameData; }
    PlayerRunningState& Running() { return *con->runningState; }
    PlayerBalls& Ball() { return *con->playerBall.Get(); }
    Human& Runner() { return *con->human.Get(); }
    float BallLocalX() { return Ball().transform()->GetLocalPosition().x; }

    // The two logs are declared before the engine, so they are destroyed after it and still exist
    // while the scene is torn down.
    CallLog calls;
    eng::ScopedLogCapture log;
    eng::Engine engine;
    // Plain pointers to components living in the engine's scene. Those below stay null until
    // Build() or the test itself sets them.
    DataManager* data = nullptr;
    MapDataRoad* road = nullptr;
    CameraRecorder* camera = nullptr;
    HudRecorder* hud = nullptr;
    PlayerCon* con = nullptr;
};

}  // namespace player_test
