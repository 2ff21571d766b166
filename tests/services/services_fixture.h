// The engine fixture plus a fresh game state and text cache per test; tables come from the test's own
// files (fixtures/ or files written into the test's temporary directory), never from the game's assets.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"

class ServicesFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        eng::FileUtils::getInstance()->setSearchPaths({TEST_FIXTURE_DIR});
    }
    void TearDown() override {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        EngineFixture::TearDown();
    }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static Utils* utils() { return Utils::sharedUtils(); }

    // Writes a table file into the temporary directory and makes it the only search path.
    void useTable(const std::string& name, const std::string& bytes) {
        std::ofstream(tempDir() + name, std::ios::binary) << bytes;
        eng::FileUtils::getInstance()->setSearchPaths({tempDir()});
    }

    // The recorded audio calls as "op file v1,v2,..." lines.
    static std::vector<std::string> audioLog() {
        std::vector<std::string> out;
        for (const eng::AudioCall& call : eng::Audio::getInstance()->calls()) {
            std::string line = call.op;
            if (!call.file.empty()) line += " " + call.file;
            for (size_t i = 0; i < call.values.size(); ++i) {
                char number[32];
                std::snprintf(number, sizeof number, "%g", call.values[i]);
                line += (i == 0 ? " " : ",") + std::string(number);
            }
            out.push_back(line);
        }
        return out;
    }
};
