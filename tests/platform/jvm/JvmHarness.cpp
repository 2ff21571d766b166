/*
 * Starts a Java VM inside the test process and gives the tests access to it. main registers an
 * environment whose SetUp creates the VM before the first test and hands it to JniHelper, which
 * the code under test goes through. VM output runs through a hook into one string guarded by a
 * mutex; a test notes an offset with outputMark and later reads from there. Recorded calls are
 * fetched from Java's Recorder class. Apart from callStaticInt, the JNI helpers use the creating
 * thread's environment, so they must run on that thread and turn Java exceptions into test
 * failures.
 */
#include "JvmHarness.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/jni/JniHelper.h"

namespace jvmtest {
namespace {

JavaVM* g_vm = nullptr;
// Valid only on the thread that created the VM, and null until SetUp has run.
JNIEnv* g_env = nullptr;

std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}
std::string& output() {
    static std::string text;
    return text;
}

// The VM prints through this hook (warnings, stack traces); kept for the tests and echoed for people.
jint JNICALL captureVfprintf(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // vsnprintf uses up the list it is given, and `args` is needed again for the echo below.
    va_copy(copy, args);
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(outputMutex());
        // vsnprintf returns the full length even when it had to cut: a text of 3000 characters
        // returns 3000 but leaves 2047 in the buffer, so only those are kept. The echo still
        // prints it whole.
        output().append(buffer,
                        static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
    }
    return std::vfprintf(stream != nullptr ? stream : stderr, format, args);
}

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The options point into these strings, so both must live until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + JVM_TEST_CLASS_PATH;
        std::string library = std::string("-Dtavo.native.library=") + JVM_TEST_NATIVE_LIBRARY;
        JavaVMOption options[4];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>(library.c_str());
        options[2].optionString = const_cast<char*>("-Xcheck:jni");
        options[3].optionString = const_cast<char*>("vfprintf");
        options[3].extraInfo = reinterpret_cast<void*>(&captureVfprintf);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        void* envOut = nullptr;
        const jint rc = JNI_CreateJavaVM(&g_vm, &envOut, &args);
        ASSERT_EQ(rc, JNI_OK) << "the test VM did not start";
        g_env = static_cast<JNIEnv*>(envOut);
        // What JNI_OnLoad does when the activity loads the library; the partial set never loads it.
        eng::JniHelper::setJavaVM(g_vm);
    }
};

// True means that nothing was pending. An exception fails the test without ending it, and is
// cleared because most JNI calls are not allowed while one is pending.
bool describeAndClear(const char* what) {
    if (!g_env->ExceptionCheck()) return true;
    ADD_FAILURE() << "Java exception in " << what;
    g_env->ExceptionDescribe();
    g_env->ExceptionClear();
    return false;
}

}  // namespace

JavaVM* vm() {
    return g_vm;
}

JNIEnv* env() {
    return g_env;
}

size_t outputMark() {
    std::lock_guard<std::mutex> lock(outputMutex());
    return output().size();
}

std::string outputSince(size_t mark) {
    std::lock_guard<std::mutex> lock(outputMutex());
    // Text is only ever appended, so an old mark stays valid; a mark at the very end gives an
    // empty string.
    return mark < output().size() ? output().substr(mark) : std::string();
}

std::vector<std::u16string> takeCallsUtf16() {
    std::vector<std::u16string> calls;
    JNIEnv* e = g_env;
    jclass recorder = e->FindClass("com/tarvenco/zelvar/google/Recorder");
    if (!describeAndClear("FindClass Recorder") || recorder == nullptr) return calls;
    jmethodID take = e->GetStaticMethodID(recorder, "take", "()[Ljava/lang/String;");
    if (!describeAndClear("Recorder.take lookup") || take == nullptr) {
        e->DeleteLocalRef(recorder);
        return calls;
    }
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(recorder, take));
    // DeleteLocalRef is one of the few calls allowed with an exception pending, so it can come
    // before the check and cover both outcomes.
    e->DeleteLocalRef(recorder);
    if (!describeAndClear("Recorder.take") || array == nullptr) return calls;
    const jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto str = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        if (!describeAndClear("GetObjectArrayElement")) break;
        const jsize length = e->GetStringLength(str);
        describeAndClear("GetStringLength");
        std::u16string text(static_cast<size_t>(length), u'\0');
        e->GetStringRegion(str, 0, length, reinterpret_cast<jchar*>(text.data()));
        describeAndClear("GetStringRegion");
        // Released in each round: a single take can return 20000 strings, which would otherwise
        // pile up as local references.
        e->DeleteLocalRef(str);
        calls.push_back(std::move(text));
    }
    e->DeleteLocalRef(array);
    return calls;
}

std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    for (const std::u16string& call : takeCallsUtf16()) {
        // The size is passed along, so a NUL inside a text does not end it.
        calls.push_back(eng::JniHelper::utf16ToUtf8(call.data(), call.size()));
    }
    return calls;
}

bool callStaticVoid(const char* classPath, const char* name, const char* sig, ...) {
    JNIEnv* e = g_env;
    jclass cls = e->FindClass(classPath);
    if (!describeAndClear(classPath) || cls == nullptr) return false;
    jmethodID method = e->GetStaticMethodID(cls, name, sig);
    if (!describeAndClear(name) || method == nullptr) {
        e->DeleteLocalRef(cls);
        return false;
    }
    // Started only after both lookups, so the early returns have no list to end. The arguments
    // must match `sig`, as nothing here checks them.
    va_list args;
    va_start(args, sig);
    e->CallStaticVoidMethodV(cls, method, args);
    va_end(args);
    e->DeleteLocalRef(cls);
    return describeAndClear(name);
}

// Failures give -1 and are cleared without failing the test, so a Java method that itself returns
// -1 looks the same.
int callStaticInt(const char* classPath, const char* name, const char* sig) {
    JNIEnv* e = eng::JniHelper::getEnv();  // also from other test threads
    jclass cls = e->FindClass(classPath);
    if (e->ExceptionCheck() || cls == nullptr) {
        e->ExceptionClear();
        return -1;
    }
    jmethodID method = e->GetStaticMethodID(cls, name, sig);
    if (e->ExceptionCheck() || method == nullptr) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return -1;
    }
    const jint value = e->CallStaticIntMethod(cls, method);
    e->DeleteLocalRef(cls);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        return -1;
    }
    return value;
}

jstring javaString(const std::u16string& text) {
    jstring str =
        g_env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    describeAndClear("NewString");
    return str;
}

}  // namespace jvmtest

// GoogleTest takes ownership of the environment, so it is not deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jvmtest::JvmEnvironment());
    return RUN_ALL_TESTS();
}
