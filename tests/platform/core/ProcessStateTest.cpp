#include "platform/core/ProcessState.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"

namespace eng::test {
namespace {

// A piece of process-wide state of this test's own, registered as the game's are.
int gLevelsPlayed = 3;
const bool kLevelsPlayedKept =
    ProcessState::RegisterFirstValue("test gLevelsPlayed", gLevelsPlayed);

TEST(ProcessState, AnEngineBuiltAloneStartsFromTheFirstValuesAndOneBesideItSharesThem) {
    ASSERT_TRUE(kLevelsPlayedKept);
    ASSERT_EQ(ProcessState::LiveEngines(), 0);
    gLevelsPlayed = 40;
    MainThreadQueue::Post([] {});
    {
        Engine first;
        EXPECT_EQ(gLevelsPlayed, 3);
        EXPECT_EQ(MainThreadQueue::Pending(), 0u) << "work posted for no engine was kept";
        gLevelsPlayed = 41;
        {
            // A second engine while the first runs (a test's helper scene) must not pull the
            // first one's state from under it.
            Engine nested;
            EXPECT_EQ(ProcessState::LiveEngines(), 2);
            EXPECT_EQ(gLevelsPlayed, 41);
        }
        EXPECT_FALSE(ProcessState::ResetAll());
        EXPECT_EQ(gLevelsPlayed, 41);
    }
    EXPECT_EQ(ProcessState::LiveEngines(), 0);
    EXPECT_EQ(gLevelsPlayed, 41) << "state is kept until the next engine starts";
    EXPECT_TRUE(ProcessState::ResetAll());
    EXPECT_EQ(gLevelsPlayed, 3);
}

}  // namespace
}  // namespace eng::test
