// Without libFuzzer the loader's fuzz entry runs here on seeded random bytes: pure noise, and the corpus
// files with bytes flipped, ints overwritten with edge values, and cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

// Drives the loader's fuzz entry 20000 times with input made from a fixed seed. One round in ten
// is pure noise; the others take a corpus file and damage it in one to four steps. Nothing is
// compared afterwards: the test passes when each call returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> corpus() {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_FIXTURE_DIR) + "/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::sort(out.begin(), out.end());  // directory order differs between machines
    return out;
}

TEST(LoaderFuzz, RandomBytesNeverCrashTheLoader) {
    const std::vector<std::vector<uint8_t>> seeds = corpus();
    // An empty corpus would also make the modulo by seeds.size() below a division by zero.
    ASSERT_FALSE(seeds.empty());
    std::mt19937 rng(12345);
    const int32_t edges[] = {0, 1, -1, 2, 5, 6, 24, 28, 255, 256, 1024, 1025, 65536, INT32_MAX, INT32_MIN};
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> input;
        if (round % 10 == 0) {
            input.resize(rng() % 300);
            for (uint8_t& b : input)
                b = uint8_t(rng());
        } else {
            input = seeds[rng() % seeds.size()];
            // Cutting can leave nothing, and the other edits need at least one byte, so the loop
            // stops there.
            for (int m = int(rng() % 4) + 1; m > 0 && !input.empty(); --m) {
                switch (rng() % 4) {
                    case 0:
                        input[rng() % input.size()] ^= uint8_t(1u << (rng() % 8));
                        break;
                    case 1: {
                        // Picks a multiple of 4. With 10 bytes it may be 8, where only two bytes
                        // of the value fit; the inner loop stops at the end.
                        const size_t at = (rng() % (input.size() / 4 + 1)) * 4;
                        const int32_t v = edges[rng() % std::size(edges)];
                        for (size_t i = 0; i < 4 && at + i < input.size(); ++i)
                            input[at + i] = uint8_t(uint32_t(v) >> (8 * i));
                        break;
                    }
                    case 2:
                        // The new length runs from 0 to the present one, so the file may also stay
                        // whole.
                        input.resize(rng() % (input.size() + 1));
                        break;
                    default:
                        input.push_back(uint8_t(rng()));
                        break;
                }
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

}  // namespace
