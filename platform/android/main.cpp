// The native entry hook: the engine's Android start-up calls it once, by this name, before any lifecycle
// call, and from then on drives the application object it creates.
#include <jni.h>

#if defined(__ANDROID__)
#include <android/log.h>
#else
#include "engine/Log.h"
#endif

#include "services/GameApplication.h"

extern "C" JNIEXPORT void eng_android_app_init(JNIEnv* /*env*/, jobject /*activity*/) {
#if defined(__ANDROID__)
    __android_log_print(ANDROID_LOG_DEBUG, "main", "creating the application");
#else
    eng::log("main: creating the application");
#endif
    // Not kept here: the application base registers the object as the running application, and it lives
    // until the process ends.
    static_cast<void>(new GameApplication());
}
