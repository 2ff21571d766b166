// The activity's answers. They arrive on whatever thread the activity uses, while the delegates touch
// engine objects, so each answer is copied into owned values at once and queued for the engine thread.
// The delegate is looked up only when the queued call runs: a screen that cleared its registration in
// between is never called, and no lock is needed around WrapperX::delegate.
#include <functional>
#include <string>
#include <utility>

#include "ActivityJni.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"

namespace {

void deliverOnEngineThread(const char* what, std::function<void(WrapperXDelegate&)> answer) {
    // Never make the director from here: it belongs to the engine thread.
    eng::Director* director = eng::Director::peekInstance();
    if (director == nullptr) {
        eng::log("activity: %s answer dropped, the engine is not running", what);
        return;
    }
    director->getScheduler()->performFunctionInEngineThread([answer = std::move(answer)]() {
        WrapperXDelegate* delegate = WrapperX::sharedWrapperX()->getDelegate();
        if (delegate != nullptr) answer(*delegate);
    });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_watchedVideo(JNIEnv* /*env*/,
                                                                                 jobject /*activity*/,
                                                                                 jint code) {
    const int result = code;
    deliverOnEngineThread("videoCallBack", [result](WrapperXDelegate& d) { d.videoCallBack(result); });
}

JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_InappCallback(JNIEnv* env,
                                                                                  jobject /*activity*/,
                                                                                  jboolean success,
                                                                                  jstring productId) {
    const bool ok = success != JNI_FALSE;
    std::string id;
    GetJStringContent(env, productId, id);
    deliverOnEngineThread("InappCallback",
                          [ok, id = std::move(id)](WrapperXDelegate& d) { d.InappCallback(ok, id); });
}

JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_addPriceInfo(JNIEnv* env,
                                                                                 jobject /*activity*/,
                                                                                 jstring productId,
                                                                                 jstring price) {
    std::string id;
    std::string text;
    GetJStringContent(env, productId, id);
    GetJStringContent(env, price, text);
    deliverOnEngineThread("addPriceInfo", [id = std::move(id), text = std::move(text)](WrapperXDelegate& d) {
        d.addPriceInfo(id, text);
    });
}

JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_clearPriceInfos(JNIEnv* /*env*/,
                                                                                    jobject /*activity*/) {
    deliverOnEngineThread("clearPriceInfos", [](WrapperXDelegate& d) { d.clearPriceInfos(); });
}

}  // extern "C"
