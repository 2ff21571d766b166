// The engine's JNI support: holds the process's JavaVM, gives each thread its JNI environment and looks up
// static methods of the activity side; also converts text between the game's UTF-8 and Java's UTF-16.
#pragma once

#include <jni.h>

#include <string>

namespace eng {

// What a static method lookup yields. classID is a local reference owned by the caller, who deletes it.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
  public:
    // The VM is not owned: it outlives the library (set once from JNI_OnLoad, or by a host that made it).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The environment of the calling thread, attaching the thread first when it is not attached yet; a
    // thread attached here is detached again when it ends. nullptr when there is no VM or attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method classPath.name with the JNI signature sig. On failure every pending Java
    // exception is cleared, nothing is left to delete, and false is returned; on success the caller
    // deletes info.classID.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* name,
                                    const char* sig);

    // True when a Java exception was pending; it is cleared (and named in the log with `what`), so the
    // caller may go on making JNI calls.
    static bool clearException(JNIEnv* env, const char* what);

    // A new Java string holding `text` (UTF-8; every invalid byte becomes U+FFFD, so no input can upset the
    // VM). A local reference the caller deletes; nullptr (exception cleared) when the VM cannot make it.
    static jstring newString(JNIEnv* env, const std::string& text);

    // The UTF-8 text of a Java string; null gives empty text, unpaired surrogates become U+FFFD.
    static std::string toUtf8(JNIEnv* env, jstring str);

    // The conversions themselves, without the VM.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const char16_t* text, size_t length);
};

// Deletes a local reference when it goes out of scope, so every early exit releases what it made.
template <typename T>
class JniLocalRef {
  public:
    JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~JniLocalRef() {
        if (env_ != nullptr && ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace eng
