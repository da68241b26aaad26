/*
 * Checks how emitted events reach the one installed sink. The fixture swaps in a sink that stores
 * each event and restores the previous one afterwards, since the sink is shared by the whole
 * process.
 */
#include "game/devtools/SimulationEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

struct Received {
  std::string type;
  SimulationEvents::Fields fields;
};

class SimulationEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SimulationEvents::SetSink([this](std::string_view type, const auto& fields) {
      // The type arrives as a string_view, so it is copied to outlast the call.
      received_.push_back({std::string(type), fields});
    });
  }
  void TearDown() override { SimulationEvents::SetSink(std::move(previous_)); }

  SimulationEvents::Sink previous_;
  std::vector<Received> received_;
};

TEST_F(SimulationEventsTest, FieldsKeepTheirKindsAndOrder) {
  const std::string car = "TrainRed";
  SimulationEvents::Emit("couple", {{"car", car},
                                    {"with", "TrainBlue"},
                                    {"cell", 7},
                                    {"speed", 2.5f},
                                    {"locked", true},
                                    {"count", std::int64_t{1} << 40}});
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].type, "couple");
  const auto& f = received_[0].fields;
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0].key, "car");
  EXPECT_EQ(std::get<std::string>(f[0].value), "TrainRed");
  // A literal is text, not a flag.
  EXPECT_EQ(std::get<std::string>(f[1].value), "TrainBlue");
  EXPECT_EQ(std::get<std::int64_t>(f[2].value), 7);
  EXPECT_DOUBLE_EQ(std::get<double>(f[3].value), 2.5);
  EXPECT_TRUE(std::get<bool>(f[4].value));
  EXPECT_EQ(std::get<std::int64_t>(f[5].value), std::int64_t{1} << 40);
}

TEST_F(SimulationEventsTest, WithoutASinkNothingIsDeliveredAnywhere) {
  EXPECT_TRUE(SimulationEvents::Active());
  // SetSink hands back the sink it replaces, so the recording one can be kept aside and put back
  // below.
  auto mine = SimulationEvents::SetSink({});
  EXPECT_FALSE(SimulationEvents::Active());
  SimulationEvents::Emit("clear", {{"stage", 101}});  // must not crash or reach anyone
  SimulationEvents::SetSink(std::move(mine));
  EXPECT_TRUE(received_.empty());
  SimulationEvents::Emit("clear");
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_TRUE(received_[0].fields.empty());
}

TEST_F(SimulationEventsTest, ASinkMayRemoveItselfWhileItRuns) {
  int calls = 0;
  // Replacing the sink from inside its own call must not destroy the callable that is still
  // running. The second Emit finds no sink, so the count stays at 1.
  SimulationEvents::SetSink([&calls](std::string_view, const SimulationEvents::Fields&) {
    ++calls;
    SimulationEvents::SetSink({});
  });
  SimulationEvents::Emit("heart");
  SimulationEvents::Emit("heart");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
