// The main menu's rewarded video: the top-left button, the 300 s wait between two videos (its start is
// stored, so it survives restarts) with its countdown, and the activity side's answers.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "frontend/MenuScene.h"
#include "services/CrystalsAnim.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

// With this default a missing start means no wait.
constexpr int64_t kNoStartAge = 5000;

// The stored start of the wait: now, as the store's int holds it.
void storeWaitStart(uint32_t now) {
    eng::UserDefault::getInstance()->setIntegerForKey(MenuScene::kVideoStartKey, static_cast<int32_t>(now));
}

}  // namespace

void MenuScene::refreshVideoWait() {
    const int64_t now = Utils::lowresTime();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int64_t start = store->getIntegerForKey(kVideoStartKey, static_cast<int32_t>(now - kNoStartAge));
    if (start > now) {
        // The clock went back past the start: the wait runs its full length from now, no longer.
        eng::log("MenuScene: video wait started at %" PRId64 ", after now (%" PRId64
                 "); it restarts from now",
                 start, now);
        start = now;
        storeWaitStart(static_cast<uint32_t>(now));
    }
    const int64_t wait = start - now + kVideoWaitSeconds;
    videoWaitSeconds = static_cast<int32_t>(std::max<int64_t>(wait, std::numeric_limits<int32_t>::min()));

    if (videoLabel == nullptr) return;
    if (videoWaitSeconds > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "- %d:%02d", videoWaitSeconds / 60, videoWaitSeconds % 60);
        videoLabel->setString(text);
    } else {
        videoLabel->setString(LocalizedString("0038", "video reward"));
    }
}

void MenuScene::videoCountdown(float) {
    refreshVideoWait();
    if (videoWaitSeconds == kVideoRecheckAt && videoState <= 0) WrapperX::sharedWrapperX()->checkVideo();
}

void MenuScene::gotoVideo() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    utils->playSound("click.mp3");
    const uint32_t now = Utils::lowresTime();
    WrapperX* bridge = WrapperX::sharedWrapperX();

    if (videoState > 0 && videoWaitSeconds <= 0) {
        bridge->sendFlurry("VideoRewardStart", walletParams());
        // Set before the call: an answer may come back at once.
        videoPending = true;
        bridge->fyberPlay();
        // The wait starts with the video, not when it ends.
        videoWaitSeconds = kVideoWaitSeconds;
        storeWaitStart(now);
        return;
    }

    std::map<std::string, std::string> params = walletParams();
    params["time"] = std::to_string(videoWaitSeconds);
    bridge->sendFlurry("VideoRewardEmpty", params);
    if (videoState <= 0) bridge->checkVideo();
    if (videoWaitSeconds <= 0) {
        // A tap without a video starts a wait as well.
        videoWaitSeconds = kVideoWaitSeconds;
        storeWaitStart(now);
    }
    addPopup(GenericAlert::createGenericAlert(
                 LocalizedString("0028", "Watch a video"),
                 LocalizedString(
                     "0039", "No video available now, please come back in few minutes to get your reward."),
                 LocalizedString("0335", "OK")),
             "the no-video alert");
}

void MenuScene::videoCallBack(int code) {
    WrapperX* bridge = WrapperX::sharedWrapperX();
    switch (code) {
        case 1:
            videoState = 1;
            break;
        case -1:
        case -2:
            videoState = -1;
            break;
        case 2: {
            if (!videoPending) {
                eng::log("MenuScene: a watched video the menu did not start (or paid already); nothing paid");
                return;
            }
            videoPending = false;
            // The burst credits the wallet before it returns, even when it cannot be shown.
            const std::string text = fillText(LocalizedString("0040", "+%d Crystals!"), kVideoReward);
            addPopup(CrystalsAnim::createCrystalsAnim(text, kVideoReward), "the video reward burst");
            videoState = 0;
            bridge->checkVideo();
            if (crystalsLabel != nullptr) {
                crystalsLabel->setString(std::to_string(
                    eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault)));
            }
            bridge->sendFlurry("VideoRewardCompleted", walletParams());
            break;
        }
        case -3:
            videoPending = false;
            videoState = 0;
            bridge->checkVideo();
            bridge->sendFlurry("VideoRewardFailed", walletParams());
            Utils::sharedUtils()->playSound("treasure_coins.mp3");
            break;
        default:
            break;
    }
}
