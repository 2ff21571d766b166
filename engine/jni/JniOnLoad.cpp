// The VM calls this once when it loads the game's library; from then on every thread can reach Java.
#include <jni.h>

#include "engine/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
