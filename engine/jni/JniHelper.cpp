/*
 * Gives native code a JNI environment for the calling thread, finds static Java methods and
 * converts text between UTF-8 and Java strings. setJavaVM has to store the VM first, since getEnv
 * and the method lookup built on it fail with a log line until then. Failures come back as null,
 * false or an empty string, and Java exceptions raised by the calls here are cleared before
 * returning. Strings cross as UTF-16 through the two converters, which replace malformed input
 * with U+FFFD instead of failing.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <climits>
#include <vector>

#include "engine/Log.h"

namespace eng {
namespace {

static_assert(sizeof(jchar) == sizeof(char16_t), "Java characters are UTF-16 code units");

// Atomic because getEnv may read it on one thread while setJavaVM stores it on another.
std::atomic<JavaVM*> g_vm{nullptr};

// A thread that getEnv attached leaves the VM when it ends; otherwise the VM keeps a Java thread object
// for it forever and cannot shut down.
struct AttachedThread {
    // Stays null on a thread that getEnv did not attach, so the destructor never detaches a thread
    // that Java or other code attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Tells whether an exception was pending and clears it without logging, so callers can log a
// message of their own.
bool clearPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

constexpr char32_t kReplacement = 0xFFFD;

// Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// ten bits give D83D and lower ten DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The lead byte carries the length and top bits, each later byte six more: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

// The result is valid only on the calling thread, so it must not be cached for or passed to
// another one.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        log("JNI: no Java VM set");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        log("JNI: GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || env == nullptr) {
        log("JNI: could not attach the thread");
        return nullptr;
    }
    // Reached only when this call did the attaching; setting vm arms the detach at thread end.
    t_attached.vm = vm;
    return env;
}

// On success the caller owns info.classID, a local reference it should delete, above all on a
// natively attached thread, where no return to Java frees it. On failure info stays blank.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* name,
                                    const char* sig) {
    info = JniMethodInfo{};
    if (classPath == nullptr || name == nullptr || sig == nullptr) return false;
    JNIEnv* env = getEnv();
    if (env == nullptr) return false;
    // Someone else's unchecked exception would make every call below illegal.
    clearException(env, "an earlier call");

    jclass cls = env->FindClass(classPath);
    // clearPending comes first in the condition so that it always runs: a failed lookup leaves an
    // exception pending, which must be gone before further JNI calls.
    if (clearPending(env) || cls == nullptr) {
        if (cls != nullptr) env->DeleteLocalRef(cls);
        log("JNI: class %s not found", classPath);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, sig);
    if (clearPending(env) || method == nullptr) {
        env->DeleteLocalRef(cls);
        log("JNI: static method %s.%s%s not found", classPath, name, sig);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool JniHelper::clearException(JNIEnv* env, const char* what) {
    if (env == nullptr || !clearPending(env)) return false;
    log("JNI: Java exception during %s, cleared", what != nullptr ? what : "a call");
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& text) {
    if (env == nullptr) return nullptr;
    // NewString takes UTF-16. NewStringUTF would expect modified UTF-8, which encodes NUL and
    // characters above U+FFFF differently.
    std::u16string units = utf8ToUtf16(text);
    // jsize is a signed 32-bit count, so a longer text would turn into a wrong length in the cast
    // below.
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        log("JNI: text of %zu units cut to fit a Java string", units.size());
        units.resize(static_cast<size_t>(INT_MAX));
    }
    jstring str =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env, "NewString") || str == nullptr) {
        if (str != nullptr) env->DeleteLocalRef(str);
        return nullptr;
    }
    return str;
}

// A null string, an empty one and a failed read all give "", so callers cannot tell them apart.
std::string JniHelper::toUtf8(JNIEnv* env, jstring str) {
    if (env == nullptr || str == nullptr) return std::string();
    const jsize length = env->GetStringLength(str);
    if (clearException(env, "GetStringLength") || length <= 0) return std::string();
    std::vector<jchar> units(static_cast<size_t>(length));
    // The region call copies into our own buffer, so there is no pinned string to release on any
    // return path.
    env->GetStringRegion(str, 0, length, units.data());
    if (clearException(env, "GetStringRegion")) return std::string();
    return utf16ToUtf8(reinterpret_cast<const char16_t*>(units.data()), units.size());
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // at most.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = s[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Well-formed sequences only (no overlongs, no surrogates, nothing above U+10FFFF); the bytes of a
        // broken sequence up to where it breaks become one U+FFFD.
        size_t length = 0;
        // Bounds for the second byte only. Some lead bytes narrow them: E0 needs A0 or more, as
        // less would encode a value below U+0800, and ED stops at 9F, before the surrogates.
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence, so
            // each such byte gives its own U+FFFD.
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t taken = 1;
        bool ok = true;
        for (; taken < length; ++taken) {
            if (i + taken >= n) {
                ok = false;
                break;
            }
            const unsigned char b = s[i + taken];
            const unsigned char min = taken == 1 ? lo : 0x80;
            const unsigned char max = taken == 1 ? hi : 0xBF;
            // The offending byte is not counted in taken, so the outer loop reads it again as a
            // possible start: E2 82 41 gives U+FFFD, then "A".
            if (b < min || b > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        appendUtf16(out, ok ? cp : kReplacement);
        // taken is at least 1, so the loop advances even on broken input.
        i += taken;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    if (text == nullptr) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t u = text[i];
        // The bound on i + 1 comes before the reads of the next unit, so a high surrogate at the
        // very end counts as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split in appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace eng
