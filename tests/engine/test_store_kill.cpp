// Kill test: child processes write groups to saved-game stores and are killed (SIGKILL) in the middle, 200
// times; after every kill the store must open and hold each group whole or not at all, and every group its
// writer reported committed. The kill moments come from a fixed seed, so every run kills at the same places:
// before or after the n-th file write SQLite makes, or between two writes of a group.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/UserDefault.h"
#include "leaf_helpers.h"
#include "store_faults.h"

namespace {

using eng::UserDefault;

constexpr int kSlots = 16;          // keys every group rewrites
constexpr int kGroupsPerOpen = 5;   // the writer closes and reopens the store this often (checkpoints)
constexpr int kStores = 20;         // fresh stores
constexpr int kKillsPerStore = 10;  // writers killed one after another on the same store
constexpr unsigned kSeed = 24;

enum class Moment { BeforeFileWrite, AfterFileWrite, BetweenSets };

struct Kill {
    Moment moment;
    int n;  // the n-th such point in the writer's life
};

std::string groupKey(int group, const char* part) {
    return "group_" + std::to_string(group) + "_" + part;
}

// The child: continues the store's run of groups until the kill; reports each committed group on `report`.
[[noreturn]] void runWriter(const std::string& path, Kill kill, int report) {
    storetest::FileFaults faults;
    int points = 0;
    if (kill.moment != Moment::BetweenSets) {
        const bool after = kill.moment == Moment::AfterFileWrite;
        faults.setHook([&points, kill, after](bool isAfter) {
            if (isAfter == after && ++points == kill.n) raise(SIGKILL);
        });
    } else {
        UserDefault::setWriteObserver([&points, kill](const std::string&) {
            if (++points == kill.n) raise(SIGKILL);
        });
    }
    UserDefault::openFile(path);
    int group = UserDefault::getInstance()->getIntegerForKey("last_group", 0);
    for (int round = 0; round < 1000; ++round) {
        for (int i = 0; i < kGroupsPerOpen; ++i) {
            ++group;
            {
                UserDefault::Transaction scope;
                UserDefault* store = UserDefault::getInstance();
                store->setIntegerForKey(groupKey(group, "first"), group);
                for (int k = 0; k < kSlots; ++k)
                    store->setIntegerForKey("slot_" + std::to_string(k), group);
                store->setStringForKey(groupKey(group, "last"), std::to_string(group));
                store->setIntegerForKey("last_group", group);
            }
            if (write(report, &group, sizeof group) != sizeof group) _exit(4);
        }
        UserDefault::close();
        UserDefault::openFile(path);
    }
    _exit(3);  // never killed
}

std::string storePath(const leaftest::TempDir& dir, int store) {
    return dir.file("kill-" + std::to_string(store) + ".db");
}

// Opens the store as the game would after the kill and checks it; returns the last group it holds.
int checkStore(const std::string& path, int reported) {
    leaftest::LogCapture capture;
    EXPECT_TRUE(UserDefault::openFile(path));
    UserDefault* store = UserDefault::getInstance();
    const int last = store->getIntegerForKey("last_group", 0);
    EXPECT_GE(last, reported);      // a reported group is there
    EXPECT_LE(last, reported + 1);  // at most the one in flight besides
    for (int k = 0; k < kSlots; ++k)
        EXPECT_EQ(store->getIntegerForKey("slot_" + std::to_string(k), 0), last) << "slot " << k;
    for (int g = 1; g <= last; ++g) {
        EXPECT_EQ(store->getIntegerForKey(groupKey(g, "first"), -1), g);
        EXPECT_EQ(store->getStringForKey(groupKey(g, "last"), ""), std::to_string(g));
    }
    EXPECT_EQ(store->getIntegerForKey(groupKey(last + 1, "first"), -1), -1);
    EXPECT_EQ(store->getStringForKey(groupKey(last + 1, "last"), "none"), "none");
    EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
    UserDefault::close();
    return last;
}

// Writers of the twenty stores run side by side, one round of kills after another.
TEST(StoreKillTest, KilledWritersLeaveEveryGroupWholeOrAbsent) {
    leaftest::TempDir dir;
    std::mt19937 random(kSeed);
    std::vector<int> reported(kStores, 0);
    for (int round = 0; round < kKillsPerStore; ++round) {
        struct Writer {
            Kill kill;
            pid_t pid;
            int report;
        };
        std::vector<Writer> writers;
        for (int s = 0; s < kStores; ++s) {
            Kill kill{static_cast<Moment>(random() % 3), 0};
            // About a dozen groups' worth of points, so kills land in opening, writing and checkpointing.
            kill.n = 1 + static_cast<int>(random() % (kill.moment == Moment::BetweenSets ? 240 : 60));
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(fds[0]);
                runWriter(storePath(dir, s), kill, fds[1]);
            }
            close(fds[1]);
            writers.push_back({kill, child, fds[0]});
        }
        for (int s = 0; s < kStores; ++s) {
            const Writer& w = writers[size_t(s)];
            SCOPED_TRACE("store " + std::to_string(s) + ", round " + std::to_string(round) +
                         ", kill at point " + std::to_string(w.kill.n) + " of kind " +
                         std::to_string(static_cast<int>(w.kill.moment)));
            int group = 0;
            while (read(w.report, &group, sizeof group) == sizeof group)
                reported[size_t(s)] = std::max(reported[size_t(s)], group);
            close(w.report);
            int status = 0;
            ASSERT_EQ(waitpid(w.pid, &status, 0), w.pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
            reported[size_t(s)] = checkStore(storePath(dir, s), reported[size_t(s)]);
        }
    }
}

}  // namespace
