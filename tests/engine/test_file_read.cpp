// Whole-file reads with a bound: what is read, and what is refused without being read (a file beyond the
// bound, a FIFO that would block, a device that never ends).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/FileRead.h"
#include "leaf_helpers.h"

namespace {

struct ReadCase {
    const char* name;
    const char* path;  // in the test's folder, or absolute
    size_t maxBytes;
    bool read;
    const char* result;  // the bytes read, or the error
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class FileRead : public ::testing::TestWithParam<ReadCase> {
  protected:
    void SetUp() override {
        dir.write("ten.bin", "0123456789");
        dir.write("empty.bin", "");
        std::filesystem::create_directories(dir.file("folder"));
        ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
        // Three gigabytes that take no room: far beyond any bound, and never read.
        dir.write("huge.bin", "");
        std::filesystem::resize_file(dir.file("huge.bin"), uintmax_t(3) << 30);
    }

    std::string pathOf(const ReadCase& c) const { return c.path[0] == '/' ? c.path : dir.file(c.path); }

    leaftest::TempDir dir;
};

const ReadCase kReadCases[] = {
    {"AFileWithinTheBound", "ten.bin", 10, true, "0123456789"},
    {"AnEmptyFile", "empty.bin", 10, true, ""},
    {"AFileOneByteBeyondTheBound", "ten.bin", 9, false,
     "is 10 bytes, more than a test file may be (9 at most)"},
    {"AHugeFileUnread", "huge.bin", size_t(64) << 20, false,
     "is 3221225472 bytes, more than a test file may be (67108864 at most)"},
    {"AMissingFile", "missing.bin", 10, false, "no such file"},
    {"AFolder", "folder", 10, false, "is a directory, not a file"},
    {"AFifoWithoutAWriter", "fifo", 10, false, "is a FIFO, not a regular file"},
    {"ADeviceThatNeverEnds", "/dev/zero", 10, false, "is a character device, not a regular file"},
    {"APathThroughAFile", "ten.bin/inside", 10, false, "cannot open the file (Not a directory)"},
};

TEST_P(FileRead, ReadsARegularFileWithinItsBoundOrSaysWhyNot) {
    const ReadCase& c = GetParam();
    for (const bool asBytes : {false, true}) {
        SCOPED_TRACE(asBytes ? "into bytes" : "into a string");
        std::string text;
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        const bool read = asBytes ? eng::readRegularFile(pathOf(c), c.maxBytes, "a test file", bytes, error)
                                  : eng::readRegularFile(pathOf(c), c.maxBytes, "a test file", text, error);
        EXPECT_EQ(read, c.read) << error;
        if (c.read) {
            EXPECT_EQ(asBytes ? std::string(bytes.begin(), bytes.end()) : text, c.result);
        } else {
            EXPECT_EQ(error, c.result);
            EXPECT_TRUE(text.empty());
            if (asBytes) {
                EXPECT_TRUE(bytes.empty());
            }
        }
        // The check alone words the refusals the same way.
        EXPECT_EQ(eng::refusalOf(pathOf(c), c.maxBytes, "a test file"), c.read ? "" : c.result);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
