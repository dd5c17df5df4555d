/*
 * Runs the map-authoring helpers in a headless engine and checks what they leave behind: a rider's
 * trip along a road, the debug lines drawn on the way, points picked on a mesh and a mesh baked
 * from a line. AuthoringFixture registers the services and managers, and Step moves time on in
 * frames of a sixtieth of a second. The ride tests share one small Bézier map and read the rider's
 * contacts, the recorded audio or the engine's debug lines. Expected times are distance along the
 * road divided by 15 units a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "frame/AssetHolder.h"
#include "frame/AudioClipSO.h"
#include "frame/AudioManager.h"
#include "frame/ConfigAssets.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/render/DebugLines.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAudio.h"
#include "track/AuthoringTools.h"
#include "track/MapInstance.h"
#include "track/MapPreview.h"
#include "track/PathItemBuilder.h"

namespace {

using eng::Vector3;

// The cubic's length by fine sampling of the Bernstein form, independent of the engine's path
// tables.
float CubicLength(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // Adds up 20000 straight chords. prev starts at a because the curve is there at t = 0, and the
    // last step reaches t = 1, which is d. A chord is never longer than its arc, so apart from
    // rounding the sum comes in from below.
    float length = 0;
    Vector3 prev = a;
    for (int i = 1; i <= 20000; ++i) {
        const float t = static_cast<float>(i) / 20000.0f, u = 1 - t;
        const Vector3 p = u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
        length += glm::length(p - prev);
        prev = p;
    }
    return length;
}

// A Bézier map: a straight stretch then a bend, with a jump pad and a fall on the straight.
std::shared_ptr<MapData> SmallBezierMap() {
    auto map = std::make_shared<MapData>();
    map->isBeizerPath = true;
    SubBeizerPath sub;
    // Order in subPath: the start point, then for each segment its end followed by its two
    // controls. The first segment has controls at z 20 and 40, evenly spaced, so z is simply 60t
    // and the length is exactly 60. The second leaves along z towards (0, 0, 75), which keeps the
    // joint smooth, and arrives heading along x.
    sub.subPath = {{0, 0, 0},   {0, 0, 60}, {0, 0, 20}, {0, 0, 40},
                   {30, 0, 90}, {0, 0, 75}, {15, 0, 90}};
    map->beizerPathList.push_back(sub);
    MapItemData jump;
    jump.mapObjectType = MapObjectType::jump;
    jump.position = {0, 0, 15};
    jump.settings = JumpPadSettings{};
    map->items.push_back(jump);
    MapItemData fall;
    fall.mapObjectType = MapObjectType::End_Of_Road;
    fall.position = {0, 0, 45};
    fall.settings = FallSettings{};
    map->items.push_back(fall);
    EnemyBallData enemy;
    enemy.node.position = {2, 0, 50};
    enemy.cubeizerPointList.push_back({{2, 0, 48}, {1, 0, 46}, {0, 0, 44}});
    map->enemyBallList.push_back(enemy);
    return map;
}

// The managers the ride's sound goes through, with a recording audio system.
struct AuthoringFixture : ::testing::Test {
    eng::ScopedLogCapture log;
    eng::Engine engine;
    std::shared_ptr<eng::NullAudioSystem> audio = std::make_shared<eng::NullAudioSystem>();

    AuthoringFixture() {
        // Each clip is named after its SoundType and sits at that value's index, so a test can
        // recognise a played sound by name, such as "Landing".
        auto clips = std::make_shared<AudioClipSO>();
        for (int i = 0; i < EnumCount<SoundType>(); ++i)
            clips->soundDatas.push_back(eng::AudioClip::FromSamples(
                std::string(EnumName(static_cast<SoundType>(i))), std::vector<float>(441, 0.25f)));
        auto assets = std::make_shared<ConfigAssets>();
        assets->audioClipSO = clips;
        // The services go in before the managers are added, so a manager that looks one up while
        // it wakes finds it. The fixture keeps its own hold on the audio system to read back what
        // was played.
        engine.Services().Set<ConfigAssets>(assets);
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        engine.Services().Set<eng::IAudioSystem>(audio);
        engine.Services().Set<eng::IHaptics>(std::make_shared<eng::NullHaptics>());
        engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        engine.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    // Steps until the ride is over; the frames it took.
    int RideToTheEnd(PathItemBuilder& rider) {
        // The first frame runs before Riding() is asked and is left out of the count. The limit of
        // 3600 frames, one minute of ride time, ends the loop if the rider never arrives; the
        // small map takes about seven seconds.
        int frames = 0;
        Step();
        while (rider.Riding() && frames < 60 * 60) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(AuthoringFixture, PreviewRideTakesTheRoadLengthAtFifteenUnitsASecond) {
    MapPreview* preview = MapPreview::Build(SmallBezierMap());
    PathItemBuilder& rider = *preview->Rider();
    // The bend has no simple length, so it is measured. It lies between its chord, 42.4, and its
    // control polygon, 51.2, which puts the whole ride at 6.8 to 7.4 seconds.
    const float length = 60.0f + CubicLength({0, 0, 60}, {0, 0, 75}, {15, 0, 90}, {30, 0, 90});
    Step();
    EXPECT_NEAR(rider.TotalTime, length / PathItemBuilder::RIDE_SPEED, 0.01f * length / 15.0f);
    // Two frames pass uncounted, the Step above and the one RideToTheEnd begins with. That is
    // 0.033 s out of the 0.05 s allowed.
    const int frames = RideToTheEnd(rider);
    EXPECT_NEAR(frames / 60.0f, rider.TotalTime, 0.05f);
    const Vector3 end = rider.transform()->GetPosition();
    EXPECT_NEAR(end.x, 30.0f, 1e-3f);
    EXPECT_NEAR(end.z, 90.0f, 1e-3f);
    // Through the bend the rider turns but never rolls.
    EXPECT_NEAR(rider.transform()->GetEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(AuthoringFixture, JumpMarkerLiftsTheSphereAndLandsWithTheLandingSound) {
    MapPreview* preview = MapPreview::Build(SmallBezierMap());
    PathItemBuilder& rider = *preview->Rider();
    eng::Transform* sphere = rider.Shprere.Get()->transform();
    float highest = 0;
    for (int i = 0; i < 60 * 2 && rider.contacts.empty(); ++i) Step();
    ASSERT_EQ(rider.contacts.size(), 1u);
    EXPECT_EQ(rider.contacts[0].tag, Tags::TAG_JUMPAD);
    // The marker is 15 units in, its volume half a unit deep and the rider's sphere half a unit
    // round: met 14 units in, at the running speed.
    EXPECT_NEAR(rider.contacts[0].time, 14.0f / 15.0f, 0.05f);
    EXPECT_TRUE(audio->Played("Sound").empty());
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, sphere->GetLocalPosition().y);
    }
    EXPECT_GT(highest, 1.0f + rider.jumpForce * 0.5f);
    // With these frames 1.33 s have passed since the contact at about 0.93 s. The ride is near
    // 2.27 s, still ahead of the fall marker at 2.93 s, so the height read next is that of the
    // landing.
    Step(20);  // the 1.2 s jump is over
    EXPECT_NEAR(sphere->GetLocalPosition().y, rider.destHeight + 1.0f, 1e-3f);
    EXPECT_EQ(audio->Played("Sound"), std::vector<std::string>{"Landing"});
}

TEST_F(AuthoringFixture, FallMarkerDropsTheSphereByTheFallHeight) {
    MapPreview* preview = MapPreview::Build(SmallBezierMap());
    PathItemBuilder& rider = *preview->Rider();
    rider.fallHeight = -3.0f;
    RideToTheEnd(rider);
    ASSERT_EQ(rider.contacts.size(), 2u);
    EXPECT_EQ(rider.contacts[1].tag, Tags::TAG_FALL_PART);
    EXPECT_NEAR(rider.contacts[1].time, 44.0f / 15.0f, 0.05f);
    // After the jump it stood at destHeight + 1; the fall takes it 3 lower.
    EXPECT_NEAR(rider.Shprere.Get()->transform()->GetLocalPosition().y, 1.0f - 3.0f, 1e-3f);
}

TEST_F(AuthoringFixture, RideDrawsTenUnitCyanCrossLinesThatLastAThousandSeconds) {
    MapPreview* preview = MapPreview::Build(SmallBezierMap());
    Step(30);
    // A reference to the engine's own list, so count() also sees lines added by later frames. The
    // colour picks out the cross lines, since the enemy curve puts white and green ones in the
    // same list.
    const auto& lines = eng::DebugLines::Of(engine).All();
    auto count = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const auto& l) { return l.color == eng::Color::cyan; });
    };
    for (const auto& l : lines) {
        if (l.color != eng::Color::cyan) continue;
        EXPECT_NEAR(glm::length(l.to - l.from), 10.0f, 1e-3f);
        // The oldest of these lines was drawn about half a second ago, hence the tolerance of a
        // whole second.
        EXPECT_NEAR(l.expires - engine.GetTime().unscaledTime, 1000.0, 1.0);
        // Across the road: on the straight the road runs along z.
        EXPECT_NEAR(std::fabs(l.to.x - l.from.x), 10.0f, 1e-2f);
    }
    // One line a frame. After 30 frames at a quarter of a unit each the rider is about 7.5 units
    // in, well inside the 60 unit straight. With isDrawSide cleared, five more frames add none.
    EXPECT_EQ(count(), 30);
    preview->Rider()->isDrawSide = false;
    Step(5);
    EXPECT_EQ(count(), 30);
}

TEST_F(AuthoringFixture, RestartRidesAgainFromTheStart) {
    MapPreview* preview = MapPreview::Build(SmallBezierMap());
    PathItemBuilder& rider = *preview->Rider();
    RideToTheEnd(rider);
    // Restart takes effect at once: position and contacts are checked before another frame runs.
    preview->Restart();
    EXPECT_EQ(rider.transform()->GetPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(rider.contacts.empty());
    Step(3);
    EXPECT_TRUE(rider.Riding());
    EXPECT_GT(rider.transform()->GetPosition().z, 0.0f);
}

TEST_F(AuthoringFixture, EnemyCurvesAreDrawnWithTheirHandles) {
    MapPreview::Build(SmallBezierMap());
    Step();
    int white = 0, green = 0;
    for (const auto& l : eng::DebugLines::Of(engine).All()) {
        if (l.color == eng::Color::white) ++white;
        if (l.color == eng::Color::green) ++green;
    }
    // One enemy ball with one cubic segment gives SEGMENTS white pieces and a green line for each
    // of its two handles.
    EXPECT_EQ(white, DrawCubeizer::SEGMENTS);
    EXPECT_EQ(green, 2);
}

TEST_F(AuthoringFixture, CubeizerPathFollowsTheCubicInFiftyWhiteSegmentsAndGreenHandles) {
    const Vector3 a{0, 0, 0}, b{0, 4, 0}, c{6, 4, 0}, d{6, 0, 0};
    DrawCubeizer::DrawCubeizerPath(a, b, c, d);
    const auto& lines = eng::DebugLines::Of(engine).All();
    ASSERT_EQ(lines.size(), 52u);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Piece i ends at t = (i + 1) / 50. For i = 24 that is 0.5, where the weights are 1/8,
        // 3/8, 3/8 and 1/8 and the point is (3, 3, 0).
        const float t = (i + 1) / 50.0f, u = 1 - t;
        const Vector3 expected =
            u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
        EXPECT_EQ(lines[i].color, eng::Color::white);
        EXPECT_NEAR(glm::length(lines[i].to - expected), 0.0f, 1e-4f);
        if (i > 0) {
            EXPECT_EQ(lines[i].from, lines[i - 1].to);
        }
    }
    EXPECT_EQ(lines[0].from, a);
    EXPECT_EQ(lines[50].color, eng::Color::green);
    EXPECT_EQ(lines[50].from, a);
    EXPECT_EQ(lines[50].to, b);
    EXPECT_EQ(lines[51].from, c);
    EXPECT_EQ(lines[51].to, d);
}

TEST_F(AuthoringFixture, MeshPointStaysOnTheVerticesAndMakesMidpoints) {
    eng::GameObject* meshObject = engine.CreateGameObject("Road");
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->positions = {{0, 0, 0}, {4, 0, 0}, {4, 0, 8}};
    auto* filter = meshObject->AddComponent<eng::MeshRenderer>(mesh, nullptr);
    MeshPoint* picker = engine.CreateGameObject("Picker")->AddComponent<MeshPoint>();
    picker->meshFilter = filter;
    picker->indicator = engine.CreateGameObject("Indicator");
    picker->oneindicator = engine.CreateGameObject("One");
    picker->twoindicator = engine.CreateGameObject("Two");
    picker->Init();
    ASSERT_EQ(picker->verticles.size(), 3u);
    auto at = [&] { return picker->indicator.Get()->transform()->GetPosition(); };

    picker->DisPlayPrev();  // below the first vertex
    EXPECT_EQ(picker->index, 0);
    EXPECT_EQ(at(), Vector3(0, 0, 0));
    picker->DisplayNext();
    // Take1 marks the vertex the index stands on, here 1. The five steps that follow would lead to
    // 6 but stop at 2, the last vertex, and Take2 marks that one.
    picker->Take1();
    for (int i = 0; i < 5; ++i) picker->DisplayNext();  // past the last one
    EXPECT_EQ(picker->index, 2);
    picker->Take2();
    EXPECT_EQ(picker->oneindicator.Get()->transform()->GetPosition(), Vector3(4, 0, 0));
    EXPECT_EQ(picker->twoindicator.Get()->transform()->GetPosition(), Vector3(4, 0, 8));

    // GetPoint places a new object halfway between the two marks: (4, 0, 0) and (4, 0, 8) give (4,
    // 0, 4). instanceIndex supplies the number in the name and goes up with each call.
    eng::GameObject* p0 = picker->GetPoint();
    eng::GameObject* p1 = picker->GetPoint();
    EXPECT_EQ(p0->GetName(), "Point 0");
    EXPECT_EQ(p1->GetName(), "Point 1");
    EXPECT_EQ(p0->transform()->GetPosition(), Vector3(4, 0, 4));
    EXPECT_EQ(picker->instanceIndex, 2);
}

TEST_F(AuthoringFixture, TestLineRendererBakesItsPointsAtTheFirstFrame) {
    eng::GameObject* holder = engine.CreateGameObject("Line");
    auto* line = holder->AddComponent<eng::LineRenderer>();
    auto* baker = holder->AddComponent<TestLineRenderer>();
    baker->lineRenderer = line;
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(3, 0, 9)}) {
        eng::GameObject* node = engine.CreateGameObject("P");
        node->transform()->SetPosition(p);
        baker->points.emplace_back(node);
    }
    // The mesh exists from the start but stays empty until the first frame, so points can still be
    // added after the component.
    EXPECT_TRUE(baker->mesh->positions.empty());
    Step();
    EXPECT_EQ(line->GetPositions().size(), 3u);
    EXPECT_EQ(line->GetPositions()[2], Vector3(3, 0, 9));
    EXPECT_GT(baker->mesh->TriangleCount(), 0u);
    const Vector3 hi = baker->mesh->BoundsMax();
    // The line has width, so the mesh may reach past the last point at z = 9 by up to the width
    // multiplier.
    EXPECT_NEAR(hi.z, 9.0f, line->widthMultiplier);
}

}  // namespace

namespace {

TEST_F(AuthoringFixture, HeadlessRideReportsTheTimeAndTheMarkersInRoadOrder) {
    // No Step is needed: Ride is handed the engine and comes back with the report of a ride
    // already over.
    const MapPreview::RideReport ride = MapPreview::Ride(engine, SmallBezierMap());
    EXPECT_TRUE(ride.finished);
    // The straight alone takes 60 / 15 = 4 seconds, and the bend has to add to that.
    EXPECT_GT(ride.totalTime, 60.0f / 15.0f);
    ASSERT_EQ(ride.contacts.size(), 2u);
    EXPECT_EQ(ride.contacts[0].first, Tags::TAG_JUMPAD);
    EXPECT_EQ(ride.contacts[1].first, Tags::TAG_FALL_PART);
    EXPECT_LT(ride.contacts[0].second, ride.contacts[1].second);
    EXPECT_LT(ride.contacts[1].second, ride.totalTime);
}

}  // namespace
