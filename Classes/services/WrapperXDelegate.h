// What the activity side answers (videos, purchases, prices), as a second base for the screens that want
// it. Every answer has a harmless default, so a screen overrides only what it uses.
//
// A delegate never outlives its registration: when one is destroyed while WrapperX holds it, the bridge
// falls back to the delegate it had replaced (see registerReplacing), or to none; and a delegate that kept
// the destroyed one as its previous delegate keeps that one's previous instead. So no pointer the bridge or
// a delegate holds ever dangles, whatever order the screens are torn down in.
#pragma once

#include <string>

class WrapperXDelegate {
  public:
    WrapperXDelegate() = default;
    // A delegate is a screen with an identity of its own: never copied.
    WrapperXDelegate(const WrapperXDelegate&) = delete;
    WrapperXDelegate& operator=(const WrapperXDelegate&) = delete;
    virtual ~WrapperXDelegate();

    // The delegate that was registered when this one registered itself with registerReplacing; nullptr
    // when there was none, when this one registered plainly, or once no live one is left. Not owned.
    WrapperXDelegate* previousDelegate() const { return previous; }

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

  protected:
    // Registers this delegate with WrapperX and keeps the one it replaces as previousDelegate. Registering
    // again while registered changes nothing.
    void registerReplacing();
    // Hands the registration back to previousDelegate (nullptr clears it), only while this one still holds
    // it: a screen registered after this one keeps its registration.
    void restorePrevious();

  private:
    friend class WrapperX;
    WrapperXDelegate* previous = nullptr;  // kept valid by WrapperX
    bool holdsPrevious = false;            // registered through registerReplacing; WrapperX tracks it
};
