#include "services/WrapperX.h"

#include <algorithm>
#include <vector>

#include "services/PurchaseHandler.h"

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

void WrapperX::trackPrevious(WrapperXDelegate* holder) {
    if (holder->holdsPrevious) return;
    holder->holdsPrevious = true;
    holders.push_back(holder);
}

void WrapperX::delegateGone(WrapperXDelegate* gone) {
    // Its registration, and every "previous" that names it, pass to the one it had replaced, which is alive.
    if (delegate == gone) delegate = gone->previous;
    for (WrapperXDelegate* holder : holders) {
        // Two screens that replaced each other in turn must not end up naming themselves.
        if (holder->previous == gone) holder->previous = gone->previous != holder ? gone->previous : nullptr;
    }
    if (gone->holdsPrevious) holders.erase(std::remove(holders.begin(), holders.end(), gone), holders.end());
}

// --- The delegate's side of the registration: here, with the bridge state it keeps valid. ---

WrapperXDelegate::~WrapperXDelegate() {
    WrapperX::sharedWrapperX()->delegateGone(this);
    PurchaseHandler::clearResultView(this);
}

void WrapperXDelegate::registerReplacing() {
    WrapperX* bridge = WrapperX::sharedWrapperX();
    if (bridge->getDelegate() == this) return;
    previous = bridge->getDelegate();
    bridge->trackPrevious(this);
    bridge->setDelegate(this);
}

void WrapperXDelegate::restorePrevious() {
    WrapperX* bridge = WrapperX::sharedWrapperX();
    if (bridge->getDelegate() == this) bridge->setDelegate(previous);
}
