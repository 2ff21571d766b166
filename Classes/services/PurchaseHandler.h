// Credits the crystal purchases that the platform store reports, whichever screen is shown and whether or not
// any delegate is registered: every result reaches this one handler on the engine thread, which pays the
// product's crystals and counts the purchase once, and then lets the crystal store show it when one is up,
// or sends the result's analytics event itself when none is.
#pragma once

#include <cstdint>
#include <string>

class WrapperXDelegate;

inline constexpr const char* kNumPurchasesKey = "saved_num_purchases";  // purchases credited so far
inline constexpr int32_t kNumPurchasesDefault = 0;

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

    // The analytics event of a result for a known product, with the wallet as it stands now.
    static void sendResultEvent(bool success, const std::string& productId);

    // The screen that shows results while it is up (the crystal store), or nullptr. Not owned: a delegate
    // clears it when it is destroyed.
    static void setResultView(WrapperXDelegate* view);
    // Clears the view only when it is still `view`.
    static void clearResultView(const WrapperXDelegate* view);
    static WrapperXDelegate* resultView();
};
