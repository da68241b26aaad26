/*
 * Checks a storage backend that keeps its entries in memory and passes each change on to a mirror.
 * Calls go from Storage through MirroredStorage to RecordingMirror, which writes them into a
 * MirrorLog. The test holds the same log, so it can refuse names or read the calls after the
 * mirror has been handed over. The tests compare both sides: what the mirror was told and what the
 * storage then reads back.
 */
#include "engine/storage/MirroredStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/Storage.h"

namespace engine {
namespace {

// What the mirror was told, as "put NAME BYTES (flush)" / "remove NAME"; names in `refused`
// fail as a full or closed database would.
struct MirrorLog {
  // Holds accepted calls; a refused one returns before it is added.
  std::vector<std::string> calls;
  // std::less<> lets count() take a string_view without building a string.
  std::set<std::string, std::less<>> refused;
  bool opens = true;
};

class RecordingMirror final : public StorageMirror {
 public:
  explicit RecordingMirror(std::shared_ptr<MirrorLog> log) : log_(std::move(log)) {}
  std::string Where() const override { return "test database"; }
  Status Open() override {
    if (!log_->opens) return Fail("no database here");
    return Done{};
  }
  Status Put(std::string_view name, std::span<const std::uint8_t> bytes, bool flush) override {
    // The refusal comes before the record, so calls shows just what a real database would have
    // kept.
    if (log_->refused.count(name)) return Fail("the database is full");
    log_->calls.push_back("put " + std::string(name) + " " +
                          std::string(bytes.begin(), bytes.end()) + (flush ? " (flush)" : ""));
    return Done{};
  }
  Status Remove(std::string_view name) override {
    if (log_->refused.count(name)) return Fail("the database is closed");
    log_->calls.push_back("remove " + std::string(name));
    return Done{};
  }

 private:
  std::shared_ptr<MirrorLog> log_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A failed read turns into its message in angle brackets, so a failed comparison shows the reason.
std::string TextOf(const Result<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.ErrorMessage() + ">";
}

class MirroredStorageTest : public testing::Test {
 protected:
  // The mirror moves into the backend, but it shares log_ with the fixture. Changing log_->refused
  // after this call therefore still takes effect.
  Storage Make(MirroredStorage::Entries entries = {}) {
    return Storage(std::make_shared<MirroredStorage>(std::move(entries),
                                                     std::make_unique<RecordingMirror>(log_)));
  }
  std::shared_ptr<MirrorLog> log_ = std::make_shared<MirrorLog>();
};

TEST_F(MirroredStorageTest, WhatTheMirrorHeldIsReadAndListedAsARunLeftIt) {
  Storage storage = Make(
      {{"preferences.json", Bytes("{\"LastStage\": 1}\n")}, {"Replay000001.dat", Bytes("gz")}});
  EXPECT_EQ(TextOf(storage.Read("preferences.json", 100)), "{\"LastStage\": 1}\n");
  EXPECT_EQ(storage.List("Replay*.dat").Value(), std::vector<std::string>{"Replay000001.dat"});
  // The starting entries came from the mirror and must not be written back to it.
  EXPECT_TRUE(log_->calls.empty());
}

// An append hands over the whole new content, so the second one puts "one\ntwo\n", and it does so
// without a flush. A move puts the new name before it removes the old one; stopping in between
// leaves two copies rather than none.
TEST_F(MirroredStorageTest, EveryChangeReachesTheMirrorWholeAndInOrder) {
  Storage storage = Make({{"old.dat", Bytes("x")}});
  ASSERT_TRUE(storage.WriteText("preferences.json", "{}"));
  ASSERT_TRUE(storage.AppendText("analytics.log", "one\n"));
  ASSERT_TRUE(storage.AppendText("analytics.log", "two\n"));
  ASSERT_TRUE(storage.Rename("old.dat", "new.dat", RenameMode::Move).Value());
  ASSERT_TRUE(storage.Rename("new.dat", "copy.dat", RenameMode::KeepOriginal).Value());
  ASSERT_TRUE(storage.Delete("copy.dat"));
  EXPECT_EQ(log_->calls, (std::vector<std::string>{
                             "put preferences.json {} (flush)",
                             "put analytics.log one\n",
                             "put analytics.log one\ntwo\n",
                             "put new.dat x (flush)",
                             "remove old.dat",
                             "put copy.dat x (flush)",
                             "remove copy.dat",
                         }));
  EXPECT_EQ(storage.List("*").Value(),
            (std::vector<std::string>{"analytics.log", "new.dat", "preferences.json"}));
}

TEST_F(MirroredStorageTest, AChangeTheMirrorRefusesIsNotMadeAndSaysWhy) {
  Storage storage = Make({{"preferences.json", Bytes("old")}, {"Replay000001.dat", Bytes("r")}});
  // Refused from here on, after the entries were handed over at the start.
  log_->refused = {"preferences.json", "Replay000001.dat", "analytics.log"};

  const Status written = storage.WriteText("preferences.json", "new");
  ASSERT_FALSE(written);
  EXPECT_NE(written.ErrorMessage().find("test database: preferences.json"), std::string::npos);
  EXPECT_NE(written.ErrorMessage().find("the database is full"), std::string::npos);
  // The old text is still there, so the entry in memory changes only once the mirror has agreed.
  EXPECT_EQ(TextOf(storage.Read("preferences.json", 100)), "old");

  EXPECT_FALSE(storage.AppendText("analytics.log", "one\n"));
  EXPECT_FALSE(storage.Exists("analytics.log"));
  EXPECT_FALSE(storage.Delete("Replay000001.dat"));
  EXPECT_TRUE(storage.Exists("Replay000001.dat"));
  EXPECT_TRUE(log_->calls.empty());
}

// The put under the new name succeeds and the removal of the old name is refused. The rename
// reports an error, but the data stays readable under both names.
TEST_F(MirroredStorageTest, ARenameWhoseOldNameCannotGoKeepsBoth) {
  Storage storage = Make({{"Replay000001.dat", Bytes("r")}});
  log_->refused = {"Replay000001.dat"};
  const Result<bool> renamed =
      storage.Rename("Replay000001.dat", "Replay000002.dat", RenameMode::Move);
  // Tests the Result itself: the rename failed, which is not the same as a false value inside a
  // success.
  ASSERT_FALSE(renamed);
  EXPECT_NE(renamed.ErrorMessage().find("kept under both names"), std::string::npos);
  EXPECT_TRUE(storage.Exists("Replay000001.dat"));
  EXPECT_EQ(TextOf(storage.Read("Replay000002.dat", 10)), "r");
  EXPECT_EQ(log_->calls, std::vector<std::string>{"put Replay000002.dat r (flush)"});
}

TEST_F(MirroredStorageTest, OpeningFailsWhenTheMirrorCannotKeepAnything) {
  log_->opens = false;
  // Building the storage does not report the problem; it comes out of Open(), with the mirror's
  // message unchanged.
  Storage storage = Make();
  const Status opened = storage.Open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.ErrorMessage(), "no database here");
}

}  // namespace
}  // namespace engine
