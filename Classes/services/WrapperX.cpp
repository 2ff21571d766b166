#include "services/WrapperX.h"

WrapperX* WrapperX::sharedWrapperX() {
    // Leaked on purpose: callbacks may still look for the delegate while the process shuts down.
    static WrapperX* instance = new WrapperX();
    return instance;
}

void WrapperX::showInterstitial() {
    showInterstitialJNI();
}

void WrapperX::checkRate() {
    checkRateJNI();
}

void WrapperX::invite() {
    inviteJNI();
}

// The activity side starts its video service on the first availability check.
void WrapperX::fyberInit() {
    checkVideoJNI();
}

void WrapperX::checkVideo() {
    checkVideoJNI();
}

void WrapperX::fyberPlay() {
    showVideoJNI();
}

void WrapperX::getPriceList() {
    getPriceListJNI();
}

void WrapperX::goToMarket(const std::string& productId) {
    goToMarketJNI(productId);
}

void WrapperX::openUrl(const std::string& url) {
    openUrlJNI(url);
}

void WrapperX::sendFlurry(const std::string& name, const std::map<std::string, std::string>& params) {
    sendFlurryMapJNI(name, params);
}
