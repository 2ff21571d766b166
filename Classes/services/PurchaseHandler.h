// Credits the crystal purchases that the platform store reports, whichever screen is shown and whether or not
// any delegate is registered: every result reaches this one handler on the engine thread, which pays the
// product's crystals and counts the purchase once, and then lets the crystal store show it when one is up,
// or sends the result's analytics event itself when none is.
//
// A paid result is kept in the saved game from the moment the activity reports it until it is credited: the
// activity's thread writes a kept entry to disk before its callback returns, and the credit removes the
// entry in the same write group as it pays. So a kill before the next frame (in the background, say, where
// no frame runs) loses nothing, and the next start credits what is still kept, once.
#pragma once

#include <cstdint>
#include <string>

class WrapperXDelegate;

namespace eng {
class Scheduler;
}

inline constexpr const char* kNumPurchasesKey = "saved_num_purchases";  // purchases credited so far
inline constexpr int32_t kNumPurchasesDefault = 0;
// Paid results kept so far, ever; entry n (from 0) is "saved_kept_purchase_<n>": the product id while it
// waits for its credit, "" once credited. Saves without them have none waiting.
inline constexpr const char* kKeptPurchasesKey = "saved_kept_purchases";
inline constexpr int32_t kKeptPurchasesDefault = 0;

struct CrystalProduct {
    const char* productId;
    int32_t crystals;
};

class PurchaseHandler {
  public:
    // The twelve store products: the six packs, then their doubled first-purchase offers ("...cr1b").
    static constexpr int kProductCount = 12;
    static const CrystalProduct* products();
    // The crystals of a product id, matched exactly (case counts); 0 for an id of no product.
    static int32_t crystalsOf(const std::string& productId);

    // One purchase result. A success for a known product adds its crystals to the wallet and raises
    // "saved_num_purchases" by one, as one store transaction; a failure changes nothing. Then the result
    // view shows it, or, with none, the handler sends "CrystalsBuyCompleted" / "CrystalsBuyFailed". An
    // unknown product id changes and sends nothing and logs one line. Engine thread only.
    static void purchaseResult(bool success, const std::string& productId);

    // A result as the activity reports it, from any thread while the engine runs: a paid one for a known
    // product is kept first (on disk when this returns, unless the store cannot be written), then the result
    // is queued on `engine` for the next frame, which credits it (creditKept) or hands it to purchaseResult.
    static void resultFromActivity(bool success, const std::string& productId, eng::Scheduler& engine);
    // Engine thread, at the start: queues on `engine` the credit of every result an earlier run kept and
    // never credited, oldest first, and logs how many. Returns that number.
    static int creditKeptResults(eng::Scheduler& engine);
    // Engine thread: credits kept entry `entry` as purchaseResult credits a paid result, the entry removed
    // in the same write group; nothing when it is credited already. Returns whether it paid.
    static bool creditKept(int32_t entry);
    // The saved-game key of kept entry `entry`.
    static std::string keptKey(int32_t entry);

    // The analytics event of a result for a known product, with the wallet as it stands now.
    static void sendResultEvent(bool success, const std::string& productId);

    // The screen that shows results while it is up (the crystal store), or nullptr. Not owned: a delegate
    // clears it when it is destroyed.
    static void setResultView(WrapperXDelegate* view);
    // Clears the view only when it is still `view`.
    static void clearResultView(const WrapperXDelegate* view);
    static WrapperXDelegate* resultView();
};
