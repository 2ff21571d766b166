// The engine's JNI support: method lookup that never leaves an exception behind, per-thread environments,
// and the text conversions between UTF-8 and Java's UTF-16.
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "engine/jni/JniHelper.h"

namespace {

using eng::JniHelper;
using eng::JniMethodInfo;
using ::testing::Contains;
using ::testing::HasSubstr;

// Checks the lookup, the thread handling and the text conversion directly, mostly without going
// through the activity's callbacks. Lookups are judged by the method info they fill in, by the
// exception state and by the log; conversions by tables of exact input and output. The Java VM
// pointer is shared by the whole process, so the test that removes it must put it back before it
// ends. The fixture's check for VM warnings applies to every test here as well.
class JniHelperTest : public BridgeTest {};

TEST_F(JniHelperTest, FindsAStaticMethodAndHandsOverTheClassReference) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/tarvenco/zelvar/google/FullActivity", "openUrl",
                                               "(Ljava/lang/String;)V"));
    EXPECT_EQ(info.env, jvmtest::env());
    ASSERT_NE(info.classID, nullptr);
    EXPECT_NE(info.methodID, nullptr);
    // After a successful lookup the class reference belongs to the caller, who must delete it.
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(JniHelperTest, AFailedLookupLeavesNoExceptionAndNothingToDelete) {
    struct LookupCase {
        const char* classPath;
        const char* name;
        const char* sig;
        const char* logged;
    };
    // The rows fail at different points: an unknown class, an unknown method, a known method with
    // the wrong signature, and text that is no class path. The third matters because JNI looks a
    // method up by name and signature together.
    const std::vector<LookupCase> cases = {
        {"com/tarvenco/zelvar/google/NoSuchActivity", "showInterstitial", "()V",
         "JNI: class com/tarvenco/zelvar/google/NoSuchActivity not found"},
        {"com/tarvenco/zelvar/google/AppActivity", "noSuchMethod", "()V",
         "JNI: static method com/tarvenco/zelvar/google/AppActivity.noSuchMethod()V not found"},
        {"com/tarvenco/zelvar/google/AppActivity", "showInterstitial", "(I)V",
         "JNI: static method com/tarvenco/zelvar/google/AppActivity.showInterstitial(I)V not found"},
        {"not a class path!", "x", "()V", "JNI: class not a class path! not found"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.logged);
        logLines.clear();
        // Repeated, so a class reference left behind by the failure would show as a pile-up.
        for (int i = 0; i < 1000; ++i) {
            JniMethodInfo info;
            ASSERT_FALSE(JniHelper::getStaticMethodInfo(info, c.classPath, c.name, c.sig));
            // A pending exception would make the next round's lookup an illegal JNI call, so this
            // is checked in every round.
            ASSERT_FALSE(jvmtest::env()->ExceptionCheck());
            EXPECT_EQ(info.classID, nullptr);
            EXPECT_EQ(info.methodID, nullptr);
        }
        EXPECT_THAT(logLines, Contains(c.logged));
    }
    // The fixture looks for VM warnings in general; this looks for the message about local
    // references in particular.
    EXPECT_THAT(jvmtest::outputSince(mark), ::testing::Not(HasSubstr("JNI local refs")));
}

TEST_F(JniHelperTest, AnExceptionSomeoneElseLeftPendingIsClearedBeforeTheLookup) {
    JNIEnv* env = jvmtest::env();
    jclass error = env->FindClass("java/lang/IllegalStateException");
    ASSERT_NE(error, nullptr);
    env->ThrowNew(error, "left over");
    // Deleting a local reference is one of the few JNI calls allowed while an exception is
    // pending, which it is from ThrowNew onwards.
    env->DeleteLocalRef(error);
    JniMethodInfo info;
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(info, "com/tarvenco/zelvar/google/AppActivity", "invite", "()V"));
    info.env->DeleteLocalRef(info.classID);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHelperTest, AnotherThreadIsAttachedForItsLifeAndDetachedWhenItEnds) {
    const int before =
        jvmtest::callStaticInt("com/tarvenco/zelvar/google/CallbackDriver", "liveThreads", "()I");
    ASSERT_GT(before, 0);
    int during = 0;
    bool sameEnvTwice = false;
    std::thread worker([&] {
        // The first getEnv() attaches this thread to the VM; the second must return the same
        // environment.
        JNIEnv* first = JniHelper::getEnv();
        sameEnvTwice = first != nullptr && JniHelper::getEnv() == first;
        // Counted while the worker is still attached, so it should be one above the earlier count.
        during = jvmtest::callStaticInt("com/tarvenco/zelvar/google/CallbackDriver", "liveThreads", "()I");
    });
    // The join makes the worker's results readable here and puts its detaching before the last
    // count.
    worker.join();
    EXPECT_TRUE(sameEnvTwice);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(jvmtest::callStaticInt("com/tarvenco/zelvar/google/CallbackDriver", "liveThreads", "()I"),
              before);
}

TEST_F(JniHelperTest, WithoutAVmThereIsNoEnvironmentAndRequestsAreNoOps) {
    JavaVM* vm = JniHelper::getJavaVM();
    ASSERT_EQ(vm, jvmtest::vm());
    JniHelper::setJavaVM(nullptr);
    // From here until the VM is restored only non-fatal checks are used: a failing ASSERT would
    // return early and leave later tests without a VM.
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    JniMethodInfo info;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, "com/tarvenco/zelvar/google/AppActivity", "invite", "()V"));
    WrapperX::sharedWrapperX()->invite();
    WrapperX::sharedWrapperX()->sendFlurry("Start", {{"crystals", "1"}});
    // Restored before takeCalls(), which then shows that neither request reached Java.
    JniHelper::setJavaVM(vm);
    EXPECT_TRUE(jvmtest::takeCalls().empty());
    EXPECT_THAT(logLines, Contains("JNI: no Java VM set"));
}

// Malformed input costs one U+FFFD for each byte that cannot belong to a sequence, but a sequence
// cut short costs only one in total. E0 needs A0 or higher next, so E0 9F BF gives three; E2 82 is
// a valid beginning, so it gives one, and the whole E2 82 AC after it still decodes to U+20AC.
TEST_F(JniHelperTest, Utf8ToUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},                          // two-byte edges
        {"\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},                  // three-byte edges
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},  // four-byte edges
        {"\xEE\x80\x80", u"\uE000"},                                    // just past the surrogates
        {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},                        // overlong three-byte
        {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},              // overlong four-byte
        {"\xF5\x80", u"\uFFFD\uFFFD"},                                  // no such lead byte
        {"\xE2\x82"
         "\xE2\x82\xAC",
         u"\uFFFD\u20AC"},  // broken, then whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

// A high surrogate followed by another high one gives U+FFFD for the first only, and the second is
// tried again as the start of a pair: D83C DF81 is 0x10000 + (0x3C << 10) + 0x381 = U+1F381. The
// last row has a zero unit in the middle.
TEST_F(JniHelperTest, Utf16ToUtf8) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F381", "\xF0\x9F\x8E\x81"},
        {std::u16string(1, u'\xD83C'), "\xEF\xBF\xBD"},          // high surrogate at the end
        {std::u16string(1, u'\xDF81') + u"x", "\xEF\xBF\xBDx"},  // low surrogate first
        {std::u16string(u"\xD83C\xD83C\xDF81"), "\xEF\xBF\xBD\xF0\x9F\x8E\x81"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        // The length is passed along with the pointer, so a zero unit does not end the text.
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }
}

}  // namespace
