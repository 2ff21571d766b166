// The activity's four native callbacks, made by Java (on the engine thread or a thread of its own), reaching
// the delegate on the engine thread at the next frame; purchase results reach the purchase handler, which
// credits them whatever is registered and hands them to the store's view. A paid one is in the saved game
// before its callback returns.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "services/PurchaseHandler.h"
#include "services/Utils.h"
#include "tests/support/StoreFiles.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The class name handed to the helpers below also picks the thread: kActivity runs the native on
// the test's own thread, kDriver on a second Java thread that has finished by the time the helper
// returns.
constexpr const char* kActivity = "com/tarvenco/zelvar/google/FullActivity";
constexpr const char* kDriver = "com/tarvenco/zelvar/google/CallbackDriver";

// The natives called from Java on the calling (engine) thread, or from a Java thread of its own.
bool watchedVideo(const char* cls, int code) {
    return jvmtest::callStaticVoid(cls, "watchedVideo", "(I)V", code);
}

// A null productId goes to Java as a null reference, not as an empty string, so the native's
// handling of null can be driven from here.
bool inapp(const char* cls, bool success, const char16_t* productId) {
    JNIEnv* env = jvmtest::env();
    jstring id = productId != nullptr ? jvmtest::javaString(productId) : nullptr;
    // The two classes spell this method differently. The comparison is between pointers, not text,
    // so callers have to pass kActivity itself; an equal string stored elsewhere would pick the
    // driver's spelling.
    const char* name = cls == kActivity ? "InappCallback" : "inappCallback";
    const bool ok = jvmtest::callStaticVoid(cls, name, "(ZLjava/lang/String;)V",
                                            static_cast<jboolean>(success ? JNI_TRUE : JNI_FALSE), id);
    // Test code does not return to Java between calls, so local references would pile up over the
    // loops, and the fixture fails a test when the VM warns about too many of them. The result is
    // already held in ok.
    if (id != nullptr) env->DeleteLocalRef(id);
    return ok;
}

// Each string can be null independently of the other and then reaches Java as null.
bool addPrice(const char* cls, const char16_t* productId, const char16_t* price) {
    JNIEnv* env = jvmtest::env();
    jstring id = productId != nullptr ? jvmtest::javaString(productId) : nullptr;
    jstring text = price != nullptr ? jvmtest::javaString(price) : nullptr;
    const bool ok =
        jvmtest::callStaticVoid(cls, "addPriceInfo", "(Ljava/lang/String;Ljava/lang/String;)V", id, text);
    if (id != nullptr) env->DeleteLocalRef(id);
    if (text != nullptr) env->DeleteLocalRef(text);
    return ok;
}

bool clearPrices(const char* cls) {
    return jvmtest::callStaticVoid(cls, "clearPriceInfos", "()V");
}

// One row of the table: answer makes a single callback through the class it is given, so the same
// row serves both threads, and expected is the exact text RecordingDelegate writes for it.
struct CallbackCase {
    const char* name;
    std::function<bool(const char* cls)> answer;
    const char* expected;
};

// Strings go in as UTF-16 and are expected back as UTF-8. U+20AC becomes the three bytes E2 82 AC,
// U+1F48E is a surrogate pair going in and four bytes coming out, and the unpaired D800 turns into
// the replacement character EF BF BD. Null strings arrive as empty ones. Each row must cause
// exactly one delegate call, because the tests compare the whole list.
std::vector<CallbackCase> callbackCases() {
    return {
        {"video watched", [](const char* c) { return watchedVideo(c, 2); }, "videoCallBack(2)"},
        {"no video", [](const char* c) { return watchedVideo(c, -2); }, "videoCallBack(-2)"},
        {"purchase", [](const char* c) { return inapp(c, true, u"com.tarvenco.zelvar.cr3"); },
         "InappCallback(true, com.tarvenco.zelvar.cr3)"},
        {"failed purchase", [](const char* c) { return inapp(c, false, u"com.tarvenco.zelvar.cr3b"); },
         "InappCallback(false, com.tarvenco.zelvar.cr3b)"},
        {"price", [](const char* c) { return addPrice(c, u"com.tarvenco.zelvar.cr1", u"0,99 \u20AC"); },
         "addPriceInfo(com.tarvenco.zelvar.cr1, 0,99 \xE2\x82\xAC)"},
        {"price outside the BMP", [](const char* c) { return addPrice(c, u"cr2", u"\U0001F48E 5"); },
         "addPriceInfo(cr2, \xF0\x9F\x92\x8E 5)"},
        {"lone surrogate", [](const char* c) { return addPrice(c, u"cr2", u"a\xD800z"); },
         "addPriceInfo(cr2, a\xEF\xBF\xBDz)"},
        {"null strings", [](const char* c) { return addPrice(c, nullptr, nullptr); }, "addPriceInfo(, )"},
        {"price list reset", [](const char* c) { return clearPrices(c); }, "clearPriceInfos()"},
    };
}

class CallbacksTest : public BridgeTest {
  protected:
    void SetUp() override {
        // The base set-up clears both registrations, so it has to run before the delegate is
        // registered.
        BridgeTest::SetUp();
        WrapperX::sharedWrapperX()->setDelegate(&delegate);
        // The same recorder is registered in both places, so purchase results and the other
        // answers end up in one list, in the order they were delivered.
        PurchaseHandler::setResultView(&delegate);
    }
    // The screen goes away in between: neither the bridge nor the purchase handler may call it.
    void screenLeaves() {
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::clearResultView(&delegate);
    }
    // Reads whichever store is open at the moment, so after a switch to another file it shows that
    // file's wallet. A wallet never written reads as kWalletDefault, which is why the expectations
    // are written as kWalletDefault plus a credit.
    static int walletNow() {
        return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    }
    RecordingDelegate delegate;
};

TEST_F(CallbacksTest, AnswersOnTheEngineThreadWaitForTheNextFrame) {
    for (const CallbackCase& c : callbackCases()) {
        SCOPED_TRACE(c.name);
        delegate.calls.clear();
        ASSERT_TRUE(c.answer(kActivity));
        // Even a callback made on the engine thread itself is queued rather than delivered inside
        // the call.
        EXPECT_THAT(delegate.calls, IsEmpty());
        step();
        EXPECT_THAT(delegate.calls, ElementsAre(c.expected));
        step();
        EXPECT_EQ(delegate.calls.size(), 1u) << "delivered twice";
    }
}

TEST_F(CallbacksTest, AnswersFromAnotherJavaThreadReachTheDelegateOnTheEngineThread) {
    for (const CallbackCase& c : callbackCases()) {
        SCOPED_TRACE(c.name);
        delegate.calls.clear();
        delegate.threads.clear();
        ASSERT_TRUE(c.answer(kDriver));  // returns once that thread has finished its call
        // The Java thread is done by now, so an empty list means the answer is waiting for a frame
        // and not that it is still on its way.
        EXPECT_THAT(delegate.calls, IsEmpty());
        step();
        EXPECT_THAT(delegate.calls, ElementsAre(c.expected));
        // Has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(delegate.threads.size(), 1u);
        EXPECT_EQ(delegate.threads[0], std::this_thread::get_id());
    }
}

TEST_F(CallbacksTest, APriceListArrivesWholeAndInOrder) {
    ASSERT_TRUE(clearPrices(kDriver));
    ASSERT_TRUE(addPrice(kDriver, u"com.tarvenco.zelvar.cr1", u"0,99"));
    ASSERT_TRUE(addPrice(kDriver, u"com.tarvenco.zelvar.cr2", u"1,99"));
    // This answer comes from the engine thread while the three before it came from Java threads;
    // all four share one queue order and are delivered in a single frame.
    ASSERT_TRUE(watchedVideo(kActivity, 1));
    step();
    EXPECT_THAT(delegate.calls,
                ElementsAre("clearPriceInfos()", "addPriceInfo(com.tarvenco.zelvar.cr1, 0,99)",
                            "addPriceInfo(com.tarvenco.zelvar.cr2, 1,99)", "videoCallBack(1)"));
}

TEST_F(CallbacksTest, WithNoDelegateAnAnswerIsDroppedForGoodButAPurchaseIsStillCredited) {
    screenLeaves();
    // The table holds two purchases among its rows, the paid cr3 and the failed cr3b; only the
    // first may change the wallet and the purchase count.
    for (const CallbackCase& c : callbackCases())
        ASSERT_TRUE(c.answer(kDriver));
    step();
    // Registering again and running two more frames shows that the answers were not held back for
    // a later delegate.
    WrapperX::sharedWrapperX()->setDelegate(&delegate);
    PurchaseHandler::setResultView(&delegate);
    step();
    step();
    EXPECT_THAT(delegate.calls, IsEmpty());
    EXPECT_EQ(walletNow(), kWalletDefault + 1000) << "the paid cr3, once; the failed cr3b pays nothing";
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(kNumPurchasesKey, 0), 1);
}

TEST_F(CallbacksTest, AScreenThatLeftBeforeTheFrameIsNeverCalled) {
    ASSERT_TRUE(watchedVideo(kDriver, 2));
    ASSERT_TRUE(inapp(kDriver, true, u"com.tarvenco.zelvar.cr6"));
    // Both answers are already queued while the delegate is still registered; leaving before the
    // frame is enough to keep them from it, yet the paid cr6 adds its 7500.
    screenLeaves();
    step();
    EXPECT_THAT(delegate.calls, IsEmpty());
    EXPECT_EQ(walletNow(), kWalletDefault + 7500);
}

TEST_F(CallbacksTest, APurchaseWithoutAProductIdCreditsNothingAndSaysSo) {
    // The null id ends up as the empty product name quoted in the log line. Although a result view
    // is registered, it hears nothing about this result.
    ASSERT_TRUE(inapp(kDriver, true, nullptr));
    step();
    EXPECT_THAT(delegate.calls, IsEmpty());
    EXPECT_EQ(walletNow(), kWalletDefault);
    EXPECT_THAT(logLines, ElementsAre("purchase: paid result for unknown product \"\" ignored"));
}

TEST_F(CallbacksTest, OnlyTheLastRegisteredDelegateIsCalled) {
    RecordingDelegate second;
    WrapperX::sharedWrapperX()->setDelegate(&second);
    ASSERT_TRUE(watchedVideo(kDriver, 2));
    step();
    EXPECT_THAT(delegate.calls, IsEmpty());
    EXPECT_THAT(second.calls, ElementsAre("videoCallBack(2)"));

    // The registration that holds when the frame runs the answer is the one that counts.
    ASSERT_TRUE(watchedVideo(kDriver, -3));
    // Replaces second while its answer is still queued, so the -3 goes to delegate and the list of
    // second stays as it was.
    WrapperX::sharedWrapperX()->setDelegate(&delegate);
    step();
    EXPECT_THAT(second.calls, ElementsAre("videoCallBack(2)"));
    EXPECT_THAT(delegate.calls, ElementsAre("videoCallBack(-3)"));
    WrapperX::sharedWrapperX()->setDelegate(nullptr);
}

TEST_F(CallbacksTest, AnAnswerBeforeTheEngineRunsIsDroppedWithALogLine) {
    eng::Director::resetInstance();
    ASSERT_TRUE(watchedVideo(kDriver, 2));
    // peekInstance only looks, whereas getInstance would create the director and hide the very
    // thing being checked.
    EXPECT_EQ(eng::Director::peekInstance(), nullptr) << "made the director on the activity's thread";
    EXPECT_THAT(logLines, ElementsAre("activity: videoCallBack answer dropped, the engine is not running"));
    // step() creates a new director through getInstance, so this is the engine's first frame, and
    // the dropped answer does not turn up in it.
    step();
    EXPECT_THAT(delegate.calls, IsEmpty());
}

// Unlike the video answer in the test before, purchase results, paid or failed, are held until
// there is an engine.
TEST_F(CallbacksTest, APurchaseBeforeTheEngineRunsWaitsAndIsCreditedOnceAtTheFirstFrame) {
    eng::Director::resetInstance();
    ASSERT_TRUE(inapp(kDriver, true, u"com.tarvenco.zelvar.cr2"));
    ASSERT_TRUE(inapp(kActivity, false, u"com.tarvenco.zelvar.cr4"));
    EXPECT_EQ(eng::Director::peekInstance(), nullptr) << "made the director on the activity's thread";
    EXPECT_THAT(logLines,
                ElementsAre("activity: purchase result for com.tarvenco.zelvar.cr2 waits for the engine",
                            "activity: purchase result for com.tarvenco.zelvar.cr4 waits for the engine"));
    EXPECT_EQ(walletNow(), kWalletDefault);

    // The application's launch makes the director and takes the waiting results; the first frame runs them.
    eng::Director::getInstance();
    takeEarlyActivityAnswers();
    step();
    EXPECT_EQ(walletNow(), kWalletDefault + 500);
    EXPECT_THAT(delegate.calls, ElementsAre("InappCallback(true, com.tarvenco.zelvar.cr2)",
                                            "InappCallback(false, com.tarvenco.zelvar.cr4)"));
    // A second take finds nothing waiting, so neither the credit nor the two delegate calls
    // repeat.
    takeEarlyActivityAnswers();
    step();
    EXPECT_EQ(walletNow(), kWalletDefault + 500) << "credited once";
    EXPECT_EQ(delegate.calls.size(), 2u);
}

TEST_F(CallbacksTest, AResultAfterTheEngineStartedTakesTheWaitingOnesAlongInOrder) {
    eng::Director::resetInstance();
    ASSERT_TRUE(inapp(kDriver, true, u"com.tarvenco.zelvar.cr1b"));
    eng::Director::getInstance();  // a host that never calls takeEarlyActivityAnswers
    // The director exists now, so this result is queued directly and brings the waiting cr1b with
    // it, ahead of itself. The total of 450 needs both credits.
    ASSERT_TRUE(inapp(kDriver, true, u"com.tarvenco.zelvar.cr1"));
    step();
    EXPECT_THAT(delegate.calls, ElementsAre("InappCallback(true, com.tarvenco.zelvar.cr1b)",
                                            "InappCallback(true, com.tarvenco.zelvar.cr1)"));
    EXPECT_EQ(walletNow(), kWalletDefault + 300 + 150);
}

// A paid result is in the saved game when the native callback returns, so a process killed before the
// next frame (in the background no frame runs) loses nothing: its next start credits it once.
class KeptPurchaseTest : public CallbacksTest {
  protected:
    void SetUp() override {
        // The base set-up opens an in-memory store, so the file has to be opened after it to be
        // the one in use.
        CallbacksTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "tavo-jni-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, which is why it gets the
        // string's own buffer and dir is copied only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/saved_game.db";
        ASSERT_TRUE(eng::UserDefault::openFile(path));
    }
    void TearDown() override {
        // Moves the store off the file before its directory is deleted. The error_code overload
        // keeps a failed removal from throwing out of the tear-down.
        eng::UserDefault::openInMemory();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        CallbacksTest::TearDown();
    }
    // A new process on what a kill right now would leave, launched as far as crediting what it finds kept.
    void startAgainAfterAKill() {
        const std::string killed = dir + "/killed.db";
        // The copy is taken while the store is still open, so it holds only what had reached the
        // disk by then, without anything a regular close might add.
        storetest::snapshotStore(path, killed);
        // Dropping the director also drops the answer queued in the first process; otherwise that
        // one could be credited next to the kept one.
        eng::Director::resetInstance();
        ASSERT_TRUE(eng::UserDefault::openFile(killed));
        PurchaseHandler::creditKeptResults(*eng::Director::getInstance()->getScheduler());
    }
    std::string onDisk(const std::string& key) const { return storetest::readStoreValue(path, key); }

    std::string dir;
    std::string path;
};

TEST_F(KeptPurchaseTest, APaidResultIsOnDiskWhenTheCallbackReturnsAndTheNextStartCreditsItOnce) {
    for (const char* cls : {kActivity, kDriver}) {
        SCOPED_TRACE(cls);
        // Each pass gets its own file, so kept results and wallet from the first pass cannot leak
        // into the second.
        path = dir + "/" + (cls == kActivity ? "engine-thread" : "java-thread") + ".db";
        ASSERT_TRUE(eng::UserDefault::openFile(path));
        eng::Director::resetInstance();
        eng::Director::getInstance()->stopAnimation();  // in the background
        delegate.calls.clear();
        ASSERT_TRUE(inapp(cls, true, u"com.tarvenco.zelvar.cr4"));
        // Before any frame, the file holds the product in slot 0 and a count of 1 but no wallet
        // entry: the purchase is recorded, not yet credited.
        EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "com.tarvenco.zelvar.cr4");
        EXPECT_EQ(onDisk(kKeptPurchasesKey), "1");
        EXPECT_EQ(onDisk(kWalletKey), "<none>");

        startAgainAfterAKill();
        step();
        EXPECT_EQ(walletNow(), kWalletDefault + 2500);
        // The fallback "?" tells an emptied slot from a missing one: crediting leaves the key in
        // place with an empty value, so a later start has nothing to credit again.
        EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey(PurchaseHandler::keptKey(0), "?"), "");
        EXPECT_THAT(delegate.calls, ElementsAre("InappCallback(true, com.tarvenco.zelvar.cr4)"));
        step();
        EXPECT_EQ(walletNow(), kWalletDefault + 2500) << "credited twice";
    }
}

TEST_F(KeptPurchaseTest, AFailedResultIsNotKept) {
    ASSERT_TRUE(inapp(kDriver, false, u"com.tarvenco.zelvar.cr4"));
    // The key was never written at all, and the failed result still reaches the view at the next
    // frame.
    EXPECT_EQ(onDisk(kKeptPurchasesKey), "<none>");
    step();
    EXPECT_THAT(delegate.calls, ElementsAre("InappCallback(false, com.tarvenco.zelvar.cr4)"));
}

TEST_F(KeptPurchaseTest, APurchaseBeforeTheEngineRunsIsKeptOnceTheEngineTakesIt) {
    eng::Director::resetInstance();
    ASSERT_TRUE(inapp(kDriver, true, u"com.tarvenco.zelvar.cr2b"));
    eng::Director::getInstance();
    takeEarlyActivityAnswers();
    // No frame has run yet; taking the waiting result is enough to put it on disk.
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "com.tarvenco.zelvar.cr2b");

    startAgainAfterAKill();
    step();
    EXPECT_EQ(walletNow(), kWalletDefault + 1000);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(kNumPurchasesKey, 0), 1);
    // One more frame must leave the wallet at the single credit of 1000.
    step();
    EXPECT_EQ(walletNow(), kWalletDefault + 1000);
}

}  // namespace
