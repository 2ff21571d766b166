// One Java VM per test binary, started with -Xcheck:jni on the stand-in activity classes, with what it
// prints captured so tests can fail on its JNI warnings, and helpers to read back what Java recorded.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>
#include <vector>

namespace jvmtest {

JavaVM* vm();
// The environment of the test thread (the one that created the VM: the engine thread of these tests).
JNIEnv* env();

// Everything the VM printed (its -Xcheck:jni warnings among it), from `mark` on.
size_t outputMark();
std::string outputSince(size_t mark);

// What the stand-in activity classes recorded since the last take, as Java texts and as UTF-8.
std::vector<std::u16string> takeCallsUtf16();
std::vector<std::string> takeCalls();

// Calls a static method of a test class; false (with the exception described and cleared) when it threw.
bool callStaticVoid(const char* classPath, const char* name, const char* sig, ...);
int callStaticInt(const char* classPath, const char* name, const char* sig);

// A Java string made straight from UTF-16, bypassing the code under test. Local reference.
jstring javaString(const std::u16string& text);

}  // namespace jvmtest
