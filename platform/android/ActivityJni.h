// The Android side of the activity bridge: the requests of WrapperX (declared in services/WrapperX.h) go to
// static methods of the activity classes, and the activity's four native callbacks come back through here.
#pragma once

#include <jni.h>

#include <string>

// The text of a Java string as UTF-8; a null string gives empty text.
void GetJStringContent(JNIEnv* env, jstring str, std::string& out);

// Native methods of com.tarvenco.zelvar.google.FullActivity. Each copies its arguments at once and hands
// the answer to the engine's thread; the delegate registered with WrapperX when that queued call runs gets
// it (none registered: dropped). A purchase result goes to PurchaseHandler instead (a paid one is in the
// saved game before the callback returns), and one that comes before the engine runs waits for
// takeEarlyActivityAnswers. Callable from any thread.
extern "C" {
JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_watchedVideo(JNIEnv* env,
                                                                                 jobject activity, jint code);
JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_InappCallback(JNIEnv* env,
                                                                                  jobject activity,
                                                                                  jboolean success,
                                                                                  jstring productId);
JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_addPriceInfo(JNIEnv* env,
                                                                                 jobject activity,
                                                                                 jstring productId,
                                                                                 jstring price);
JNIEXPORT void JNICALL Java_com_tarvenco_zelvar_google_FullActivity_clearPriceInfos(JNIEnv* env,
                                                                                    jobject activity);
}
