// Laying out the block field, its pool, and what a disappearing block counts.

#include <gtest/gtest.h>

#include <cmath>

#include "BonusFixture.h"
#include "platform/core/Random.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/ui/Text.h"

namespace bonus_test {
namespace {

using BlockField = BonusFixture;

// Row r, counted from 1, stands 4.82 * r from the start, and the far end lies two spacings past
// the last row: 4.82 * (8 + 2) = 48.2.
TEST_F(BlockField, EightRowsReadTwoToTenAndEndTenSpacingsAway) {
    BuildField(8);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    const int expected[] = {2, 2, 2, 2, 4, 6, 8, 10};
    const eng::Vector3 start{0, 0, 30};
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r + 1);
        ASSERT_EQ(rows[r].size(), 3u);
        const eng::Vector3 middle = start + eng::Vector3(0, 0, 4.82f * static_cast<float>(r + 1));
        // Placing order: middle, right, left.
        const eng::Vector3 places[] = {middle, middle + eng::Vector3(1.72f, 0, 0),
                                       middle - eng::Vector3(1.72f, 0, 0)};
        for (int k = 0; k < 3; ++k) {
            BreakBlock* block = rows[r][k];
            EXPECT_EQ(block->blockDamage, expected[r]);
            EXPECT_EQ(block->damageText->text, "-" + std::to_string(expected[r]));
            EXPECT_NEAR(eng::Distance(block->transform()->GetPosition(), places[k]), 0.0f, 1e-4f);
            EXPECT_EQ(block->parent.get(), builder->tempParent[r].get());
        }
    }
    // The far end, the platform and the ball's landing spot on it.
    EXPECT_NEAR(eng::Distance(map->EndEndPoint()->GetPosition(), start), 48.2f, 1e-4f);
    // BuildField put the end marker at z 40, so finding it at 78.2 shows that laying the field
    // moves it and that the platform goes to the moved place.
    EXPECT_NEAR(
        eng::Distance(builder->endPlatform->GetPosition(), map->EndEndPoint()->GetPosition()), 0,
        1e-4f);
    ASSERT_EQ(map->StandPoint(), builder->standPoint.get());
    EXPECT_GT(map->StandPoint()->GetPosition().z, 30 + 48.2f);
    EXPECT_NEAR(eng::Distance(builder->gatePro->GetPosition(), start), 0, 1e-4f);
    EXPECT_FALSE(builder->gateGlass.object() == nullptr);
    EXPECT_TRUE(builder->IsSpawnEffect);
}

// Rows 1 to 4 cost 2, each later one 2 more until row 13 costs 20, then the step is 6: row 14
// costs 26 and row 17 costs 44.
TEST_F(BlockField, DamageGrowsByTwoUpToTwentyThenBySix) {
    BuildField(17);
    const int expected[] = {2, 2, 2, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 26, 32, 38, 44};
    const auto rows = Rows();
    for (int r = 0; r < 17; ++r)
        for (BreakBlock* block : rows[r])
            EXPECT_EQ(block->blockDamage, expected[r]) << "row " << r + 1;
}

// The markers are 20 apart, but what counts is the direction between them: the end marker is moved
// to 4.82 * (8 + 2) = 48.2 from the start, from x -10 to x -38.2.
TEST_F(BlockField, FieldOnATurnedRoadFollowsItsDirection) {
    Build(30);
    map = engine.CreateGameObject("Field Map")->AddComponent<FieldMap>();
    map->endStartPoint = Node("Start", {10, 0, 5});
    map->endEndPoint = Node("End", {-10, 0, 5});  // the field runs along -x
    map->lastRoadPos = Node("Last", {10, 0, 5});
    builder = BuildBreakBlockBuilder();
    builder->numOfRow = 8;
    builder->Setup(map->EndStartPoint(), map->EndEndPoint());
    builder->Build();
    EXPECT_NEAR(eng::Distance(builder->buildDir, {-1, 0, 0}), 0, 1e-5f);
    // Facing -x, the right hand points along +z.
    EXPECT_NEAR(eng::Distance(builder->sideDir, {0, 0, 1}), 0, 1e-5f);
    const auto rows = Rows();
    // Index 1 is the right-hand block: one spacing along -x gives x 5.18, and one lane to the
    // right gives z 6.72.
    EXPECT_NEAR(eng::Distance(rows[0][1]->transform()->GetPosition(), {10 - 4.82f, 0, 5 + 1.72f}),
                0, 1e-4f);
    EXPECT_NEAR(eng::Distance(map->EndEndPoint()->GetPosition(), {10 - 48.2f, 0, 5}), 0, 1e-4f);
    // Blocks face along the field.
    EXPECT_NEAR(eng::Distance(rows[3][0]->transform()->Forward(), {-1, 0, 0}), 0, 1e-5f);
}

TEST_F(BlockField, GateFrameHasItsOwnShapesWhichARebuiltFieldShares) {
    Build(30);
    auto meshOf = [](BreakBlockBuilder* b, const char* part) -> const eng::Mesh* {
        eng::Transform* t = b->gatePro->Find(part);
        auto* r = t ? t->gameObject()->GetComponent<eng::MeshRenderer>() : nullptr;
        return r ? r->mesh.get() : nullptr;
    };
    // Taken from the mesh's own bounds, so a part made by scaling a shared box would show the
    // box's width instead.
    auto width = [](const eng::Mesh* m) { return m->BoundsMax().x - m->BoundsMin().x; };
    BreakBlockBuilder* first = BuildBreakBlockBuilder();
    BreakBlockBuilder* second = BuildBreakBlockBuilder();
    const eng::Mesh* post = meshOf(first, "Post");
    const eng::Mesh* lintel = meshOf(first, "Lintel");
    ASSERT_TRUE(post && lintel);
    ASSERT_FALSE(post->positions.empty());
    EXPECT_NEAR(width(post), 0.4f, 1e-3f);
    EXPECT_NEAR(width(lintel), 8.0f, 1e-3f);  // across the field and both posts
    EXPECT_EQ(meshOf(second, "Post"), post);
    EXPECT_EQ(meshOf(second, "Lintel"), lintel);
}

TEST_F(BlockField, MapCreatedInTheSameFrameIsTheOneItIsSetUpOn) {
    Build(30);
    builder = BuildBreakBlockBuilder();
    ASSERT_EQ(builder->CurMap(), nullptr);  // no map yet in this frame
    // The level creates its map and sets the field up on its end markers at once.
    eng::GameObject* mapObject = engine.CreateGameObject("Map Copy");
    map = mapObject->AddComponent<FieldMap>();
    map->endStartPoint = engine.CreateGameObject("Start", mapObject->transform());
    map->endStartPoint->SetPosition({0, 0, 30});
    map->endEndPoint = engine.CreateGameObject("End", mapObject->transform());
    map->endEndPoint->SetPosition({0, 0, 40});
    // The map is new in this frame and no Step runs in between, so Setup and Build must find it
    // without waiting for a later frame.
    builder->Setup(map->EndStartPoint(), map->EndEndPoint());
    builder->Build();
    EXPECT_EQ(builder->CurMap(), map);
    EXPECT_EQ(map->StandPoint(), builder->standPoint.get());
}

// Blocks are counted in placing order across rows: 7 to 10 normal ones come before each tall one,
// so one cycle takes 8 to 11 blocks.
TEST_F(BlockField, TallBlockFollowsEverySevenToTenNormalOnesWithItsRowsDamage) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // Seeded before Setup and Build, so each pass draws a repeatable layout and a failure
        // names its seed.
        eng::Random::InitState(seed);
        if (builder) {
            builder->RetrieveBlock();
            Step();
        } else {
            BuildField(0);
        }
        builder->numOfRow = 40;
        builder->Setup(map->EndStartPoint(), map->EndEndPoint());
        builder->Build();
        // Kept across row borders, since a new row does not restart the count.
        int run = 0;
        int talls = 0;
        int row = 0;
        for (const auto& blocks : Rows()) {
            ++row;
            for (BreakBlock* block : blocks) {
                if (!block->isBigger) {
                    ++run;
                    continue;
                }
                ++talls;
                EXPECT_GE(run, 7);
                EXPECT_LE(run, 10);
                run = 0;
                // The comparison needs a normal block of the same row. Two tall ones are at least
                // 8 places apart, so a row of three holds at most one, and the block at index 1 is
                // normal whenever the one at index 0 is tall.
                EXPECT_EQ(block->blockDamage,
                          blocks[0]->isBigger ? blocks[1]->blockDamage : blocks[0]->blockDamage);
                auto* renderer = block->blockRendererList.at(0).Get();
                // A tall block has a material of its own; on the shared one it would change colour
                // with the others in UpdateColor.
                EXPECT_EQ(renderer->material->color, builder->specialColor);
                EXPECT_NE(renderer->material, builder->material);
            }
        }
        EXPECT_LE(run, 10);
        // The longest cycle is 10 normal blocks and 1 tall, so 40 rows of 3 hold at least 120 / 11
        // = 10 tall ones.
        EXPECT_GE(talls, 120 / 11);
        EXPECT_EQ(static_cast<int>(builder->spawnedTallBlock.size()), talls);
    }
}

struct RoadCase {
    const char* name;
    bool isBeizerPath;
    int rows;
    int pieces;
};

class FieldRoad : public BonusFixture, public ::testing::WithParamInterface<RoadCase> {};

// Nine rows need 4.82 * 11 = 53.02 units and get 10 pieces covering 60; eight rows need 48.2 and
// get 9 covering 54, so the road reaches past the field's end.
TEST_P(FieldRoad, PiecesEverySixUnitsOrOneStretchedRoad) {
    const RoadCase c = GetParam();
    BuildField(c.rows, 30.0f, c.isBeizerPath);
    ASSERT_EQ(static_cast<int>(builder->spawnRoad.size()), c.pieces);
    for (int k = 0; k < c.pieces; ++k) {
        const eng::Vector3 at = builder->spawnRoad[k]->GetPosition();
        EXPECT_NEAR(eng::Distance(at, {0, -0.5f, 30 + 6.0f * k + 3}), 0, 1e-4f) << k;
    }
    const eng::Vector3 single = builder->singleRoad->GetLocalScale();
    EXPECT_EQ(builder->beizerPathObject.object()->IsActiveSelf(), c.isBeizerPath);
    if (c.isBeizerPath) {
        // Eight rows give 48.2; divided by 6 that repeats the texture about 8.03 times, one repeat
        // for the length of a road piece.
        const float length = 4.82f * static_cast<float>(c.rows + 2);
        EXPECT_NEAR(single.z, length, 1e-4f);
        EXPECT_FLOAT_EQ(single.x, 1.0f);
        EXPECT_NEAR(builder->roadTextureTiling.y, length / 6.0f, 1e-4f);
    } else {
        EXPECT_EQ(single, eng::Vec3::zero);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, FieldRoad,
                         ::testing::Values(RoadCase{"NineRowsOnPieces", false, 9, 10},
                                           RoadCase{"EightRowsOnPieces", false, 8, 9},
                                           RoadCase{"BezierRoad", true, 8, 0}),
                         [](const ::testing::TestParamInfo<RoadCase>& p) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the suite and hold just letters, digits and underscores.
                             return std::string(p.param.name);
                         });

TEST_F(BlockField, DisappearingBlockCountsOnceAndTallOnesThree) {
    BuildField(8);
    const auto rows = Rows();
    BreakBlock* normal = nullptr;
    BreakBlock* tall = nullptr;
    // The search keeps the last match, so `normal` ends up in the last row, where at most one of
    // the three blocks is tall.
    for (const auto& blocks : rows)
        for (BreakBlock* block : blocks) (block->isBigger ? tall : normal) = block;
    ASSERT_NE(tall, nullptr);
    normal->gameObject()->SetActive(false);
    tall->gameObject()->SetActive(false);
    EXPECT_EQ(level->added, (std::vector<int>{1, 3}));
    EXPECT_EQ(calls.Count("effect WallImpact"), 2);
    EXPECT_EQ(calls.Count("effect TallBreakBolckDestroyed"), 1);
    // Hiding a whole row counts the blocks still standing in it.
    for (const auto& blocks : rows) {
        // A row qualifies if its three blocks are normal and none was hidden above, so that it
        // adds exactly 3; a tall block in it would add 3 alone.
        bool plain = true;
        for (BreakBlock* block : blocks)
            if (block == normal || block->isBigger) plain = false;
        if (!plain) continue;
        blocks[0]->parent.object()->SetActive(false);
        break;
    }
    EXPECT_EQ(level->breakBlockDestroyed, 1 + 3 + 3);
    // Nothing counts while the field is not counting.
    builder->IsSpawnEffect = false;
    // The last row still stands: it holds `normal`, which kept it from being chosen above.
    rows[7][0]->parent.object()->SetActive(false);
    EXPECT_EQ(level->breakBlockDestroyed, 7);
}

TEST_F(BlockField, ClearingCountsNothingAndTheNextFieldReusesThePool) {
    BuildField(8);
    const size_t made = builder->spawnBreakBlock.size();
    const size_t talls = builder->spawnedTallBlock.size();
    EXPECT_EQ(made + talls, 24u);
    builder->RetrieveBlock();
    Step();
    EXPECT_TRUE(level->added.empty());
    EXPECT_TRUE(builder->tempParent.empty());
    EXPECT_TRUE(builder->spawnRoad.empty());
    EXPECT_TRUE(builder->spawnedTallBlock.empty());
    EXPECT_EQ(builder->pool.size(), made);
    // A pooled block must outlive the row it stood in, so it is switched off and detached, and
    // this switching off must not count as a break.
    for (const auto& ref : builder->spawnBreakBlock) {
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_FALSE(ref->gameObject()->IsActiveSelf());
        EXPECT_EQ(ref->transform()->GetParent(), nullptr);
    }
    // A field of the same size draws every normal block from the pool; a larger one adds only
    // what it lacks.
    builder->numOfRow = 10;
    builder->Setup(map->EndStartPoint(), map->EndEndPoint());
    builder->Build();
    const size_t normals = 30 - builder->spawnedTallBlock.size();
    // Say the first field made 22 normal blocks and the second needs 27: the pool supplies 22 and
    // 5 are new. If it needed fewer than 22, the list would keep its length.
    EXPECT_EQ(builder->spawnBreakBlock.size(), std::max(made, normals));
    // A field taken down and laid again in one frame counts nothing for the old one.
    builder->RetrieveBlock();
    // There is no Step between clearing and laying, and a laid field counts at once, so what the
    // old field still does in this frame must not be charged to the new one.
    builder->Setup(map->EndStartPoint(), map->EndEndPoint());
    builder->Build();
    Step();
    EXPECT_TRUE(level->added.empty());
}

TEST_F(BlockField, ColourFollowsTheShotOnOneSharedMaterial) {
    BuildField(8);
    EXPECT_EQ(builder->material->color, builder->colorBlock.Evaluate(0));
    builder->UpdateColor(0.75f);
    EXPECT_EQ(builder->material->color, builder->colorBlock.Evaluate(0.75f));
    // Makes sure that the gradient differs at the two points; otherwise the check above would pass
    // without any change of colour.
    EXPECT_NE(builder->colorBlock.Evaluate(0.75f), builder->colorBlock.Evaluate(0));
    for (const auto& blocks : Rows())
        for (BreakBlock* block : blocks) {
            if (block->isBigger) continue;
            EXPECT_EQ(block->blockRendererList[0]->material, builder->material);
        }
}

TEST_F(BlockField, MarkerSitsAtTheBestDistanceAndRidesAlongOnce) {
    // Set before the field is built, because the marker is placed from the record then: 30 + 12.5
    // = 42.5.
    Record().bestDist = 12.5f;
    BuildField(8);
    eng::Transform* marker = builder->bestDistTrans.get();
    EXPECT_NEAR(eng::Distance(marker->GetPosition(), {0, 0, 42.5f}), 0, 1e-4f);
    eng::GameObject* rider = Node("Rider", {0, 0, 44});
    eng::GameObject* other = Node("Other", {0, 0, 50});
    builder->SetFollow(rider->transform());
    builder->SetFollow(other->transform());  // only the first takes
    // Taking a parent keeps the marker's world place, 1.5 behind the rider at 44; with the rider
    // at 60 it is therefore at 58.5.
    EXPECT_EQ(marker->GetParent(), rider->transform());
    EXPECT_NEAR(eng::Distance(marker->GetPosition(), {0, 0, 42.5f}), 0, 1e-4f);
    rider->transform()->SetPosition({0, 0, 60});
    EXPECT_NEAR(marker->GetPosition().z, 58.5f, 1e-4f);
    builder->SetUnfollow();
    rider->transform()->SetPosition({0, 0, 70});
    EXPECT_EQ(marker->GetParent(), nullptr);
    EXPECT_NEAR(marker->GetPosition().z, 58.5f, 1e-4f);
}

TEST_F(BlockField, SplashPlaysEveryMoneyFountain) {
    BuildField(8);
    ASSERT_FALSE(builder->moneyEffect.empty());
    for (const auto& fountain : builder->moneyEffect) EXPECT_FALSE(fountain->isEmitting());
    builder->SplashMoney();
    for (const auto& fountain : builder->moneyEffect) EXPECT_TRUE(fountain->isEmitting());
}

// A field far longer than the view: only the rows within reach stand, the rest are made as the
// ball comes nearer and taken down behind it, and the ball still meets, breaks and pays for
// every block of its lane, exactly as on a field laid out whole.
struct LongFieldCase {
    const char* name;
    int rows;  // 0: one row more than stands when the field is laid
    bool power;
};

class LongField : public BonusFixture, public ::testing::WithParamInterface<LongFieldCase> {};

TEST_P(LongField, EveryRowIsMetAndPaidWhileFewStandAtOnce) {
    const LongFieldCase c = GetParam();
    constexpr float kStart = 30.0f;
    const float spacing = 4.82f;
    // The rig stands at the road's start when the field is laid.
    const int madeAtFirst = static_cast<int>(
        (BreakBlockBuilder::kReachWithoutCamera + BreakBlockBuilder::kReachMargin - kStart) /
        spacing);
    // One row more than stand at first is the shortest field that has to be extended during the
    // shot.
    const int rows = c.rows > 0 ? c.rows : madeAtFirst + 1;
    eng::Random::InitState(7);
    Record().playerScore = 1;  // set from the plan below
    BuildField(rows, kStart);
    ASSERT_EQ(builder->FieldRows(), rows);
    // NextRowToMake counts rows from 1, so the row before it is the last one made.
    EXPECT_EQ(builder->NextRowToMake() - 1, std::min(rows, madeAtFirst));
    EXPECT_EQ(static_cast<int>(Rows().size()), std::min(rows, madeAtFirst));

    // What the whole field holds for a ball keeping to the middle lane.
    int64_t paid = 0;
    int counted = 0;
    for (int row = 1; row <= rows; ++row) {
        const int tallOnes = builder->PlannedTall(row, 0) + builder->PlannedTall(row, 1) +
                             builder->PlannedTall(row, 2);
        paid += builder->PlannedDamage(row);
        // A boost takes the whole row: 3 blocks, and 2 more for a tall one, which counts 3, so 5
        // with one tall. Without it just the middle block counts, 1 or 3.
        counted += c.power ? 3 + 2 * tallOnes : (builder->PlannedTall(row, 0) ? 3 : 1);
    }
    // A block breaks if the score exceeds its damage, so one point above the total gets the ball
    // through with 1 left: eight rows cost 36 and the start is 37. A boosted ball pays nothing, so
    // 40 is enough.
    const int start = c.power ? 40 : static_cast<int>(paid + 1);
    Ball().UpdateScore(start - Ball().Score());
    if (c.power) con->PowerTimeLeft = 1e9f;
    Shoot();

    // Rows and pieces within the view plus the margins, and the blocks of those rows.
    const int bound =
        static_cast<int>((BreakBlockBuilder::kReachWithoutCamera + BreakBlockBuilder::kReachMargin +
                          BreakBlockBuilder::kKeepBehind) /
                         spacing) +
        2;
    size_t mostRows = 0, mostPieces = 0;
    int frames = 0;
    // The cap of 36000 frames, ten minutes, ends the loop if the shot does not; 1742 rows are 1744
    // spacings, about 8406 units or some 350 s at 24 a second.
    while (!Bonus().IsEndGame() && frames++ < 60 * 600) {
        Step();
        mostRows = std::max(mostRows, builder->tempParent.size());
        mostPieces = std::max(mostPieces, builder->spawnRoad.size());
        // Everything the rig's own view reaches stands already.
        const float along = con->transform()->GetPosition().z - kStart;
        const int seen = std::min(
            rows, static_cast<int>((along + BreakBlockBuilder::kReachWithoutCamera) / spacing));
        // Rows must be ready before the view reaches them; a row made late would appear in plain
        // sight.
        ASSERT_GE(builder->NextRowToMake() - 1, seen) << "frame " << frames;
        // The standing rows are one unbroken stretch, from FirstStandingRow up to but not
        // including NextRowToMake.
        ASSERT_EQ(static_cast<int>(builder->tempParent.size()),
                  builder->NextRowToMake() - builder->FirstStandingRow());
    }
    ASSERT_TRUE(Bonus().IsEndGame());
    EXPECT_FALSE(Bonus().IsBallStop());
    EXPECT_EQ(Ball().Score(), c.power ? start : 1);
    EXPECT_EQ(level->breakBlockDestroyed, counted);
    EXPECT_LE(static_cast<int>(mostRows), std::min(rows, bound));
    // A row takes 4.82 units and a piece 6, so pieces number about 0.8 of the rows; 5/6 and 2 more
    // leave room for the edges.
    EXPECT_LE(static_cast<int>(mostPieces), bound * 5 / 6 + 2);
    // The list holds the normal blocks made so far. Staying near what stands at once, when 1742
    // rows have 5226 places, shows that blocks left behind are used again.
    EXPECT_LE(static_cast<int>(builder->spawnBreakBlock.size()), 3 * bound);
    ASSERT_GT(StepUntilEndScreen(), 0);
    EXPECT_EQ(level->calls.back(), "money " + std::to_string(counted + 6));
    // Clearing leaves nothing standing and every normal block in the pool.
    builder->RetrieveBlock();
    Step();
    EXPECT_TRUE(builder->tempParent.empty());
    EXPECT_TRUE(builder->spawnRoad.empty());
    EXPECT_TRUE(builder->spawnedTallBlock.empty());
    EXPECT_EQ(builder->pool.size(), builder->spawnBreakBlock.size());
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongField,
    ::testing::Values(LongFieldCase{"EightRows", 8, false},
                      LongFieldCase{"OnePastWhatStandsAtFirst", 0, false},
                      LongFieldCase{"SeventeenHundredRows", 1742, false},
                      LongFieldCase{"SeventeenHundredRowsPowerBoost", 1742, true}),
    [](const ::testing::TestParamInfo<LongFieldCase>& p) { return std::string(p.param.name); });

// A camera that sees farther than the rig's own reach has its rows made out to its far plane.
TEST_F(BlockField, RowsAreMadeOutToTheMainCamerasFarPlane) {
    Build(30);
    eng::GameObject* eye = engine.CreateGameObject("Main Camera");
    eye->SetTag("MainCamera");
    auto* view = eye->AddComponent<eng::Camera>();
    view->farClipPlane = 600.0f;
    eye->transform()->SetPosition({0, 10, 0});
    map = engine.CreateGameObject("Field Map")->AddComponent<FieldMap>();
    map->endStartPoint = Node("Start", {0, 0, 30});
    map->endEndPoint = Node("End", {0, 0, 40});
    map->lastRoadPos = Node("Last", {0, 0, 30});
    level = engine.CreateGameObject("Level")->AddComponent<LevelRecorder>();
    builder = BuildBreakBlockBuilder();
    builder->numOfRow = 400;
    builder->Setup(map->EndStartPoint(), map->EndEndPoint());
    builder->Build();
    // The reach is a straight line of 600 + 40 from an eye 10 above the road, so along the road it
    // is sqrt(640 * 640 - 10 * 10), about 639.9. Less the 30 to the start, at 4.82 a row, that
    // makes 126 of the 400 rows.
    const float reach = std::sqrt(640.0f * 640.0f - 100.0f);
    EXPECT_EQ(builder->NextRowToMake() - 1, static_cast<int>((reach - 30.0f) / 4.82f));
    // Nothing to take down yet, and nothing made counts.
    Step(3);
    EXPECT_EQ(builder->FirstStandingRow(), 1);
    EXPECT_TRUE(level->added.empty());
}

// The reload turns the counting off before the scene goes, so the blocks its unloading hides are
// neither paid for nor shown breaking.
TEST_F(BlockField, ReloadStopsTheFieldCountingWhatTheUnloadHides) {
    BuildField(8);
    GameManager* game = engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    ASSERT_TRUE(builder->IsSpawnEffect);
    // The flag must be off as soon as the call returns, before another frame runs.
    game->ReloadLevel();
    EXPECT_FALSE(builder->IsSpawnEffect);
    for (const PlayerNode& row : builder->tempParent) row.object()->SetActive(false);
    EXPECT_TRUE(level->added.empty());
    EXPECT_EQ(calls.Count("effect WallImpact"), 0);
}

}  // namespace
}  // namespace bonus_test
