// The demo byte stream: writing and reading decision bytes, the end of a
// playback, and recorded_random on both sides.
#include "game/demo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/game/level_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::Bytes;

// Each test begins with an empty demo file and no demo open, and ends with none open.
class DemoStream : public ::testing::Test {
protected:
    // Tests read back what was recorded through demo.bytes() and hand bytes to playback through
    // demo.play().
    const testing::DemoFile demo;
};

TEST(RandomRules, MapRandomNumbersToDecisions)
{
    // The direction rule keeps the low two bits: 0x7FFE & 3 is 2 and 0x1237 & 3 is 3. The vertical
    // rule turns odd into 0 and even into 2, and the horizontal rule turns odd into 1 and even
    // into 3.
    EXPECT_EQ(random_direction_rule(0x7FFE), 2);
    EXPECT_EQ(random_direction_rule(0x1237), 3);
    EXPECT_EQ(random_vertical_rule(5), 0);
    EXPECT_EQ(random_vertical_rule(6), 2);
    EXPECT_EQ(random_horizontal_rule(5), 1);
    EXPECT_EQ(random_horizontal_rule(6), 3);
}

TEST_F(DemoStream, WithNoDemoOpenNothingIsReadOrWritten)
{
    EXPECT_FALSE(demo_playing());
    EXPECT_FALSE(demo_recording_active());
    EXPECT_EQ(demo_read_byte(), 0);
    demo_write_byte(9);
    EXPECT_TRUE(demo.bytes().empty());
}

TEST_F(DemoStream, RecordingWritesTheLowBytesOfTheDecisions)
{
    demo.record();
    EXPECT_TRUE(demo_recording_active());
    // Only the low byte of each value is stored, so 0x1FE becomes 0xFE and -1 becomes 0xFF.
    demo_write_byte(0x1FE);
    demo_write_byte(-1);
    demo_write_byte(3);
    stop_demo_recording();
    EXPECT_FALSE(demo_recording_active());
    EXPECT_EQ(demo.bytes(), (Bytes{0xFE, 0xFF, 3}));
}

TEST_F(DemoStream, RecordedRandomRecordsTheDecidedValueNotTheRandomNumber)
{
    // Draw the three numbers that seed 77 yields, then reseed so recorded_random draws the same
    // ones in the same order.
    std::srand(77);
    const int r1 = std::rand();
    const int r2 = std::rand();
    const int r3 = std::rand();

    std::srand(77);
    demo.record();
    // Each call answers the rule's result and writes that result, not the raw rand value, as one
    // byte.
    EXPECT_EQ(recorded_random(random_direction_rule), r1 & 3);
    EXPECT_EQ(recorded_random(random_vertical_rule), (r2 & 1) ? 0 : 2);
    EXPECT_EQ(recorded_random(random_horizontal_rule), (r3 & 1) ? 1 : 3);
    stop_demo_recording();
    EXPECT_EQ(demo.bytes(), (Bytes{static_cast<unsigned char>(r1 & 3),
                                static_cast<unsigned char>((r2 & 1) ? 0 : 2),
                                static_cast<unsigned char>((r3 & 1) ? 1 : 3)}));
}

TEST_F(DemoStream, PlaybackAnswersStoredBytesUnchangedWithoutCallingRand)
{
    demo.play({2, 200, 255});
    // next is the first rand value after seed 5. Getting it again at the end shows that playback
    // drew nothing from rand.
    std::srand(5);
    const int next = std::rand();
    std::srand(5);
    EXPECT_TRUE(demo_playing());
    EXPECT_EQ(recorded_random(random_direction_rule), 2);
    // 200 is no possible result of the direction rule, yet it comes back as stored, because
    // playback applies no rule.
    EXPECT_EQ(recorded_random(random_direction_rule), 200);
    EXPECT_EQ(recorded_random(random_vertical_rule), 255);
    EXPECT_EQ(std::rand(), next);
}

TEST_F(DemoStream, TheEndOfThePlaybackAnswersZeroOnceAndClosesIt)
{
    demo.play({7});
    EXPECT_EQ(demo_read_byte(), 7);
    EXPECT_TRUE(demo_playing());
    // Past the last byte, a read answers 0 and closes playback. Reads after that answer 0 too.
    EXPECT_EQ(demo_read_byte(), 0);
    EXPECT_FALSE(demo_playing());
    EXPECT_EQ(demo_read_byte(), 0);

    // Decisions come from rand again.
    std::srand(11);
    const int value = std::rand() & 3;
    std::srand(11);
    EXPECT_EQ(recorded_random(random_direction_rule), value);
}

TEST_F(DemoStream, AnEndedPlaybackRecordsNothing)
{
    // An empty file's first read meets the end, so this decision is the end's 0 and nothing is
    // recorded.
    demo.play({});
    std::srand(5);
    const int next = std::rand();
    std::srand(5);
    // The end's 0, not a decision drawn from rand.
    EXPECT_EQ(recorded_random(random_direction_rule), 0);
    EXPECT_EQ(std::rand(), next);
    EXPECT_FALSE(demo_playing());
    EXPECT_FALSE(demo_recording_active());
}

TEST_F(DemoStream, StartingOneSideClosesTheOther)
{
    demo.play({1, 2, 3});
    // Starting a recording closes the playback, and starting a new playback closes the recording.
    demo.record();
    EXPECT_FALSE(demo_playing());
    EXPECT_TRUE(demo_recording_active());
    demo.play({4});
    EXPECT_FALSE(demo_recording_active());
    EXPECT_EQ(demo_read_byte(), 4);
}

TEST_F(DemoStream, ANullFileLeavesNothingOpen)
{
    demo.record();
    // A null file for playback still closes the recording that was open, so no side remains open.
    begin_demo_playback(nullptr);
    EXPECT_FALSE(demo_playing());
    EXPECT_FALSE(demo_recording_active());
    begin_demo_recording(nullptr);
    EXPECT_FALSE(demo_recording_active());
}

// The property demos stand on: decisions recorded from one seed come back in
// the same order when the bytes are replayed, whatever rand does meanwhile.
TEST_F(DemoStream, ARecordedStreamReplaysTheSameDecisions)
{
    const RandomRule rules[] = {random_direction_rule, random_vertical_rule,
                                random_horizontal_rule};
    // Decisions cycle through the three rules, one byte each. Replaying them after reseeding with
    // a different seed must give back the same 300 values.
    std::srand(2026);
    demo.record();
    std::vector<int> decided;
    for (int i = 0; i < 300; ++i)
        decided.push_back(recorded_random(rules[i % 3]));
    stop_demo_recording();

    const Bytes bytes = demo.bytes();
    ASSERT_EQ(bytes.size(), decided.size());
    demo.play(bytes);
    std::srand(1);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(recorded_random(rules[i % 3]), decided[i]) << i;
}

}  // namespace
}  // namespace morvane::kelm
