// Requests to the activity classes. Every lookup and call is followed by an exception check, so a missing
// class or method is a quiet no-op; every local reference is released on every path, because these run
// thousands of times on the engine thread, which never returns to Java to free them.
#include "ActivityJni.h"

#include "engine/Log.h"
#include "engine/jni/JniHelper.h"
#include "services/WrapperX.h"

using eng::JniHelper;
using eng::JniLocalRef;
using eng::JniMethodInfo;

namespace {

constexpr const char* kAppActivity = "com/tarvenco/zelvar/google/AppActivity";
constexpr const char* kFullActivity = "com/tarvenco/zelvar/google/FullActivity";

void callStatic(const char* classPath, const char* method) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath, method, "()V")) return;
    JniLocalRef<jclass> cls(info.env, info.classID);
    info.env->CallStaticVoidMethod(cls.get(), info.methodID);
    JniHelper::clearException(info.env, method);
}

void callStaticWithText(const char* classPath, const char* method, const std::string& text) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath, method, "(Ljava/lang/String;)V")) return;
    JniLocalRef<jclass> cls(info.env, info.classID);
    JniLocalRef<jstring> arg(info.env, JniHelper::newString(info.env, text));
    if (!arg) return;
    info.env->CallStaticVoidMethod(cls.get(), info.methodID, arg.get());
    JniHelper::clearException(info.env, method);
}

}  // namespace

void showInterstitialJNI() {
    callStatic(kAppActivity, "showInterstitial");
}

void checkRateJNI() {
    callStatic(kAppActivity, "checkRate");
}

void inviteJNI() {
    callStatic(kAppActivity, "invite");
}

void checkVideoJNI() {
    callStatic(kFullActivity, "checkVideo");
}

void showVideoJNI() {
    callStatic(kFullActivity, "showVideo");
}

void getPriceListJNI() {
    callStatic(kFullActivity, "getPriceList");
}

void goToMarketJNI(const std::string& productId) {
    callStaticWithText(kFullActivity, "goToMarket", productId);
}

void openUrlJNI(const std::string& url) {
    callStaticWithText(kFullActivity, "openUrl", url);
}

void sendFlurryMapJNI(const std::string& name, const std::map<std::string, std::string>& params) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kFullActivity, "sendFlurryMap",
                                        "(Ljava/lang/String;Ljava/util/HashMap;)V")) {
        return;
    }
    JNIEnv* env = info.env;
    JniLocalRef<jclass> activity(env, info.classID);

    JniLocalRef<jclass> mapClass(env, env->FindClass("java/util/HashMap"));
    if (JniHelper::clearException(env, "FindClass java/util/HashMap") || !mapClass) {
        eng::log("analytics: no java/util/HashMap, event %s dropped", name.c_str());
        return;
    }
    const jmethodID init = env->GetMethodID(mapClass.get(), "<init>", "(I)V");
    if (JniHelper::clearException(env, "HashMap.<init>") || init == nullptr) return;
    const jmethodID put =
        env->GetMethodID(mapClass.get(), "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    if (JniHelper::clearException(env, "HashMap.put lookup") || put == nullptr) return;
    JniLocalRef<jobject> map(env, env->NewObject(mapClass.get(), init, static_cast<jint>(1)));
    if (JniHelper::clearException(env, "new HashMap") || !map) return;

    // std::map walks its keys byte-wise ascending: the order the activity side sees the puts in.
    for (const auto& [key, value] : params) {
        JniLocalRef<jstring> jkey(env, JniHelper::newString(env, key));
        JniLocalRef<jstring> jvalue(env, JniHelper::newString(env, value));
        if (!jkey || !jvalue) {
            eng::log("analytics: parameter %s of %s could not be made, event dropped", key.c_str(),
                     name.c_str());
            return;
        }
        // put answers the value it replaced (always null here, keys being unique); a local reference too.
        JniLocalRef<jobject> previous(env, env->CallObjectMethod(map.get(), put, jkey.get(), jvalue.get()));
        if (JniHelper::clearException(env, "HashMap.put")) return;
    }

    JniLocalRef<jstring> jname(env, JniHelper::newString(env, name));
    if (!jname) return;
    env->CallStaticVoidMethod(activity.get(), info.methodID, jname.get(), map.get());
    JniHelper::clearException(env, "sendFlurryMap");
}

void GetJStringContent(JNIEnv* env, jstring str, std::string& out) {
    out = JniHelper::toUtf8(env, str);
}
