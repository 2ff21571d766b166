// The one bridge from the game to the activity side (ads, rewarded videos, the store, links, analytics).
// It only forwards: each request is one call of the platform layer below; the answers come back to the
// registered delegate on the engine's thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/WrapperXDelegate.h"

class WrapperX {
  public:
    // Created on first use and never destroyed.
    static WrapperX* sharedWrapperX();

    // The one receiver of the activity side's answers, or nullptr (answers are then dropped); replaces the
    // previous one at once. Not owned: a delegate that is destroyed while registered unregisters itself.
    // Engine thread only.
    void setDelegate(WrapperXDelegate* d) { delegate = d; }
    WrapperXDelegate* getDelegate() const { return delegate; }

    void showInterstitial();
    void checkRate();
    void invite();
    void fyberInit();
    void checkVideo();
    void fyberPlay();
    void getPriceList();
    void goToMarket(const std::string& productId);
    void openUrl(const std::string& url);
    // One analytics event; numbers travel as decimal text.
    void sendFlurry(const std::string& name, const std::map<std::string, std::string>& params);

  private:
    friend class WrapperXDelegate;
    WrapperX() = default;
    // A delegate registered through registerReplacing: its previous delegate is kept valid from now on.
    void trackPrevious(WrapperXDelegate* holder);
    // A delegate is being destroyed: nothing may point at it any more.
    void delegateGone(WrapperXDelegate* gone);

    WrapperXDelegate* delegate = nullptr;
    std::vector<WrapperXDelegate*> holders;  // delegates with a previous one to keep valid; not owned
};

// The platform layer: one function per static method of the activity classes. platform/android calls
// them through the JNI; platform/desktop/activity logs each request and drops it. None reports failure.
void showInterstitialJNI();
void checkRateJNI();
void inviteJNI();
void checkVideoJNI();
void showVideoJNI();
void getPriceListJNI();
void goToMarketJNI(const std::string& productId);
void openUrlJNI(const std::string& url);
// Parameters are handed over in key order (byte-wise ascending).
void sendFlurryMapJNI(const std::string& name, const std::map<std::string, std::string>& params);
// Engine thread, once the director exists: hands the answers that arrived before the engine ran (purchase
// results, which must not be lost) to the engine's hand-over queue, so the next frame delivers them.
void takeEarlyActivityAnswers();
