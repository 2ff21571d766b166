// The activity side where there is none (desktop, tests): every request is logged and dropped, and no
// answer ever comes, which the game takes as "no video, no prices, no purchase".
#include <map>
#include <string>

#include "engine/Log.h"
#include "services/WrapperX.h"

void showInterstitialJNI() {
    eng::log("activity: showInterstitial dropped");
}

void checkRateJNI() {
    eng::log("activity: checkRate dropped");
}

void inviteJNI() {
    eng::log("activity: invite dropped");
}

void checkVideoJNI() {
    eng::log("activity: checkVideo dropped");
}

void showVideoJNI() {
    eng::log("activity: showVideo dropped");
}

void getPriceListJNI() {
    eng::log("activity: getPriceList dropped");
}

void goToMarketJNI(const std::string& productId) {
    eng::log("activity: goToMarket %s dropped", productId.c_str());
}

void openUrlJNI(const std::string& url) {
    eng::log("activity: openUrl %s dropped", url.c_str());
}

void sendFlurryMapJNI(const std::string& name, const std::map<std::string, std::string>& params) {
    std::string text;
    for (const auto& [key, value] : params) {
        if (!text.empty()) text += ", ";
        text += key;
        text += '=';
        text += value;
    }
    eng::log("activity: sendFlurryMap %s {%s} dropped", name.c_str(), text.c_str());
}

// Nothing answers here, so nothing can arrive before the engine runs.
void takeEarlyActivityAnswers() {}
