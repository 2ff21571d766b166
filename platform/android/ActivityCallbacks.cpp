// The activity's answers. They arrive on whatever thread the activity uses, while the delegates touch
// engine objects, so each answer is copied into owned values at once and queued for the engine thread.
// The delegate is looked up only when the queued call runs: a screen that cleared its registration in
// between is never called, and no lock is needed around the registration.
// Purchase results go to the purchase handler instead, which keeps a paid one in the saved game before the
// callback returns and credits it whatever is registered; one that arrives before the engine runs waits here
// until the engine takes it (takeEarlyActivityAnswers), since a paid purchase must never be dropped.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ActivityJni.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "services/PurchaseHandler.h"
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

struct EarlyPurchase {
    bool success;
    std::string productId;
};

std::mutex earlyMutex;
std::vector<EarlyPurchase> earlyPurchases;  // guarded by earlyMutex; arrival order

void queuePurchase(eng::Director* director, bool success, const std::string& productId) {
    PurchaseHandler::resultFromActivity(success, productId, *director->getScheduler());
}

// With earlyMutex held: the waiting results go first, in their order.
void flushEarlyPurchases(eng::Director* director) {
    for (const EarlyPurchase& early : earlyPurchases)
        queuePurchase(director, early.success, early.productId);
    earlyPurchases.clear();
}

void deliverPurchase(bool success, std::string productId) {
    std::lock_guard<std::mutex> lock(earlyMutex);
    eng::Director* director = eng::Director::peekInstance();
    if (director == nullptr) {
        eng::log("activity: purchase result for %s waits for the engine", productId.c_str());
        earlyPurchases.push_back({success, std::move(productId)});
        return;
    }
    flushEarlyPurchases(director);
    queuePurchase(director, success, productId);
}

}  // namespace

void takeEarlyActivityAnswers() {
    std::lock_guard<std::mutex> lock(earlyMutex);
    if (eng::Director* director = eng::Director::peekInstance()) flushEarlyPurchases(director);
}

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
    deliverPurchase(ok, std::move(id));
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
