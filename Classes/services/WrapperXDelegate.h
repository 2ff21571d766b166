// What the activity side answers (videos, purchases, prices), as a second base for the screens that want
// it. Every answer has a harmless default, so a screen overrides only what it uses.
#pragma once

#include <string>

class WrapperXDelegate {
  public:
    virtual ~WrapperXDelegate() = default;

    // Ads and the more-apps wall: never called by this version of the activity side.
    virtual bool shouldRequestInterstitial(const std::string& /*location*/) { return true; }
    virtual bool shouldDisplayInterstitial(const std::string& /*location*/) { return true; }
    virtual void didCacheInterstitial(const std::string& /*location*/) {}
    virtual void didFailToLoadInterstitial(const std::string& /*location*/) {}
    virtual void didDismissInterstitial(const std::string& /*location*/) {}
    virtual void didCloseInterstitial(const std::string& /*location*/) {}
    virtual void didClickInterstitial(const std::string& /*location*/) {}
    virtual bool shouldDisplayLoadingViewForMoreApps() { return true; }
    virtual bool shouldRequestMoreApps() { return true; }
    virtual bool shouldDisplayMoreApps() { return true; }
    virtual void didCacheMoreApps() {}
    virtual void didFailToLoadMoreApps() {}
    virtual void didDismissMoreApps() {}
    virtual void didCloseMoreApps() {}
    virtual void didClickMoreApps() {}
    virtual bool shouldRequestInterstitialsInFirstSession() { return true; }
    virtual void handleFb(const std::string& /*a*/, const std::string& /*b*/, const std::string& /*c*/,
                          const std::string& /*d*/, const std::string& /*e*/, const std::string& /*f*/,
                          const std::string& /*g*/) {}
    virtual void goBack() {}
    virtual void voteDone() {}

    // The answers the activity side does send; always called on the engine's thread.
    // A purchase finished; productId is the product that was bought (empty when the activity gave none).
    virtual void InappCallback(bool /*success*/, const std::string& /*productId*/) {}
    // Rewarded video: 1 one can be shown, -1/-2 none can, 2 watched to the end, -3 failed.
    virtual void videoCallBack(int /*code*/) {}
    // One entry of the store's price list, after clearPriceInfos began a new list.
    virtual void addPriceInfo(const std::string& /*productId*/, const std::string& /*price*/) {}
    virtual void clearPriceInfos() {}
};
