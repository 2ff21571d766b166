// WrapperX requests reaching the stand-in activity classes through the JNI layer.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BridgeFixture.h"

namespace {

using Params = std::map<std::string, std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One row of the request table. The call is held as a function, so requests with different
// arguments can share one loop.
struct RequestCase {
    const char* name;
    std::function<void(WrapperX&)> request;
    const char* expected;  // what the activity side recorded
};

// Adds nothing of its own; `logLines` and `mark`, used below, come with BridgeTest.
class RequestsTest : public BridgeTest {};

// The Java method differs in name from the request in places: fyberInit and checkVideo both end in
// checkVideo, and fyberPlay ends in showVideo. An empty package name is still passed on, not
// swallowed.
TEST_F(RequestsTest, EachOperationCallsItsStaticMethodOnce) {
    const std::vector<RequestCase> cases = {
        {"showInterstitial", [](WrapperX& w) { w.showInterstitial(); }, "showInterstitial()"},
        {"checkRate", [](WrapperX& w) { w.checkRate(); }, "checkRate()"},
        {"invite", [](WrapperX& w) { w.invite(); }, "invite()"},
        {"fyberInit", [](WrapperX& w) { w.fyberInit(); }, "checkVideo()"},
        {"checkVideo", [](WrapperX& w) { w.checkVideo(); }, "checkVideo()"},
        {"fyberPlay", [](WrapperX& w) { w.fyberPlay(); }, "showVideo()"},
        {"getPriceList", [](WrapperX& w) { w.getPriceList(); }, "getPriceList()"},
        {"goToMarket", [](WrapperX& w) { w.goToMarket("com.tarvenco.zelvar.cr2b"); },
         "goToMarket(com.tarvenco.zelvar.cr2b)"},
        {"openUrl", [](WrapperX& w) { w.openUrl("https://example.org/terms?a=1&b=2"); },
         "openUrl(https://example.org/terms?a=1&b=2)"},
        {"goToMarket empty", [](WrapperX& w) { w.goToMarket(""); }, "goToMarket()"},
        {"sendFlurry",
         [](WrapperX& w) {
             w.sendFlurry("QuitEnter", Params{{"crystals", "250"}});
         },
         "sendFlurryMap(QuitEnter, java.util.HashMap{crystals=250})"},
        {"sendFlurry empty map", [](WrapperX& w) { w.sendFlurry("Start", Params{}); },
         "sendFlurryMap(Start, java.util.HashMap{})"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.request(*WrapperX::sharedWrapperX());
        // Taking the calls also empties the record, so the next case starts from nothing.
        // ElementsAre with one text fails on a second call as well as on none.
        EXPECT_THAT(jvmtest::takeCalls(), ElementsAre(c.expected));
        EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
    }
    // A class or method that cannot be found is logged, so an empty log means each lookup
    // succeeded.
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(RequestsTest, ParametersArePutInKeyOrderWhateverOrderTheyWereFilledIn) {
    // "Aa" and "BB" have the same Java hash code, so these four keys share one bucket of the HashMap and
    // it iterates them in the order they were put.
    Params filled;
    // Both "Aa" (65 * 31 + 97) and "BB" (66 * 31 + 66) hash to 2112, so each of the four keys
    // hashes to 2112 * 961 + 2112 = 2031744. Filling starts with BBBB, while std::map walks the
    // keys sorted: AaAa, AaBB, BBAa, BBBB.
    filled["BBBB"] = "1";
    filled["AaAa"] = "2";
    filled["BBAa"] = "3";
    filled["AaBB"] = "4";
    WrapperX::sharedWrapperX()->sendFlurry("LevelStart", filled);
    EXPECT_THAT(jvmtest::takeCalls(),
                ElementsAre("sendFlurryMap(LevelStart, java.util.HashMap{AaAa=2, AaBB=4, BBAa=3, BBBB=1})"));
}

// A sequence that starts well but is cut off becomes one U+FFFD: E2 82 gives one. A byte that
// cannot begin or continue a sequence gets its own: after ED only 80 to 9F may follow, so ED A0 80
// gives three.
TEST_F(RequestsTest, TextsOfAnyBytesReachJavaAsValidUtf16) {
    struct TextCase {
        const char* name;
        // A std::string rather than a char pointer, so that the text with a NUL inside keeps its
        // three bytes.
        std::string utf8;
        std::u16string java;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: the b
    // following \xFF would otherwise become part of the escape.
    const std::vector<TextCase> cases = {
        {"ascii", "cr1", u"cr1"},
        {"accents",
         "\xC3\x9C"
         "ber caf\xC3\xA9",
         u"\u00DCber caf\u00E9"},
        {"euro sign",
         "\xE2\x82\xAC"
         "1,99",
         u"\u20AC1,99"},
        {"emoji outside the BMP", "\xF0\x9F\x8E\x81 gift", u"\U0001F381 gift"},
        {"stray byte",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"cut-off sequence at the end", "price \xE2\x82", u"price \uFFFD"},
        {"cut-off sequence in the middle",
         "\xF0\x9F"
         "x",
         u"\uFFFDx"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lone continuation bytes", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperX::sharedWrapperX()->goToMarket(c.utf8);
        // The same text serves as event name, key and value, so each of these places has to
        // convert it.
        WrapperX::sharedWrapperX()->sendFlurry(c.utf8, Params{{c.utf8, c.utf8}});
        // Read back as UTF-16, because takeCalls would pass the texts through JniHelper's own
        // conversion before they could be compared.
        const std::vector<std::u16string> calls = jvmtest::takeCallsUtf16();
        // Fatal, since the next lines index both calls.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], u"goToMarket(" + c.java + u")");
        EXPECT_EQ(calls[1],
                  u"sendFlurryMap(" + c.java + u", java.util.HashMap{" + c.java + u"=" + c.java + u"})");
    }
}

// The engine thread never returns to Java, so a local reference left behind per request would pile up
// until the VM's table overflows; -Xcheck:jni reports any growth past its small allowance.
TEST_F(RequestsTest, ThousandsOfRequestsLeaveNoLocalReferencesBehind) {
    const Params params{{"crystals", "250"}, {"world", "203"}, {"costume", "0"}};
    for (int i = 0; i < 10000; ++i)
        WrapperX::sharedWrapperX()->sendFlurry("LevelWin", params);
    // The count shows that the requests really arrived; without it the reference check could pass
    // with nothing sent.
    EXPECT_EQ(jvmtest::takeCalls().size(), 10000u);
    for (int i = 0; i < 10000; ++i) {
        WrapperX::sharedWrapperX()->goToMarket("com.tarvenco.zelvar.cr1");
        WrapperX::sharedWrapperX()->showInterstitial();
    }
    // Two calls in each of the 10000 rounds.
    EXPECT_EQ(jvmtest::takeCalls().size(), 20000u);
    EXPECT_THAT(jvmtest::outputSince(mark), ::testing::Not(HasSubstr("JNI local refs")));
}

// The check above is only worth something if the VM really reports a pile-up on this thread.
TEST_F(RequestsTest, TheVmReportsLocalReferencesThatPileUp) {
    JNIEnv* env = jvmtest::env();
    // The frame promises room for 16 references; the loop makes 100 and deletes none, which is
    // what the VM should report.
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    for (int i = 0; i < 100; ++i) {
        env->NewStringUTF("leak");
        ASSERT_FALSE(env->ExceptionCheck());
    }
    // Frees all the strings of the frame at once, so the pile-up does not reach later tests. No
    // reference has to survive, hence the null result.
    env->PopLocalFrame(nullptr);
    const std::string printed = jvmtest::outputSince(mark);
    EXPECT_THAT(printed, HasSubstr("JNI local refs"));
    mark = jvmtest::outputMark();  // the warning was the point here
}

}  // namespace
