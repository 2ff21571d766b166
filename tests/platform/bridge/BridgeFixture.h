// Each test starts with a fresh engine, no delegate and nothing recorded on the Java side, and fails when
// the VM printed a JNI warning (a missing exception check, too many local references) during it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "jvm/JvmHarness.h"
#include "services/PurchaseHandler.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"

// Writes down every answer it gets, with the thread it got it on.
class RecordingDelegate : public WrapperXDelegate {
  public:
    void InappCallback(bool success, const std::string& productId) override {
        add("InappCallback(" + std::string(success ? "true" : "false") + ", " + productId + ")");
    }
    void videoCallBack(int code) override { add("videoCallBack(" + std::to_string(code) + ")"); }
    void addPriceInfo(const std::string& productId, const std::string& price) override {
        add("addPriceInfo(" + productId + ", " + price + ")");
    }
    void clearPriceInfos() override { add("clearPriceInfos()"); }

    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

  private:
    void add(std::string call) {
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
};

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::resetInstance();
        eng::Director::getInstance();  // the engine runs before the activity can answer
        eng::UserDefault::openInMemory();
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::setResultView(nullptr);
        jvmtest::takeCalls();
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        mark = jvmtest::outputMark();
    }

    void TearDown() override {
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::setResultView(nullptr);
        eng::Director::resetInstance();
        eng::setLogSink(nullptr);
        EXPECT_FALSE(jvmtest::env()->ExceptionCheck()) << "a Java exception was left pending";
        const std::string printed = jvmtest::outputSince(mark);
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the VM warned:\n"
                                                              << printed.substr(0, 2000);
    }

    // One engine frame: the hand-over queue runs at its start.
    void step() { eng::Director::getInstance()->step(1.0f / 60.0f); }

    std::vector<std::string> logLines;
    size_t mark = 0;
};
