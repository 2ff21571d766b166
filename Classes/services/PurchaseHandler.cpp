/*
 * Turns a store result into crystals in the saved game, and then into something the player or the
 * analytics sees. A paid result for a known product is first written to the store as a numbered
 * entry, and a queued call later pays that entry by number. Other results skip the entry and go
 * straight to the queued call. Both paths check the product table, write through one shared credit
 * step and end in the same choice between view and event. Start-up queues the entries still
 * unpaid.
 */
#include "services/PurchaseHandler.h"

#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "services/Saturate.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"

namespace {

// Amounts must stay above zero, because callers read 0 from crystalsOf as "no such product".
constexpr CrystalProduct kProducts[PurchaseHandler::kProductCount] = {
    {"com.tarvenco.zelvar.cr1", 150},   {"com.tarvenco.zelvar.cr2", 500},
    {"com.tarvenco.zelvar.cr3", 1000},  {"com.tarvenco.zelvar.cr4", 2500},
    {"com.tarvenco.zelvar.cr5", 4000},  {"com.tarvenco.zelvar.cr6", 7500},
    {"com.tarvenco.zelvar.cr1b", 300},  {"com.tarvenco.zelvar.cr2b", 1000},
    {"com.tarvenco.zelvar.cr3b", 2000}, {"com.tarvenco.zelvar.cr4b", 5000},
    {"com.tarvenco.zelvar.cr5b", 8000}, {"com.tarvenco.zelvar.cr6b", 15000},
};

// Has no lock of its own, so it is touched on the engine thread only.
WrapperXDelegate* view = nullptr;  // the crystal store while it is up; not owned

}  // namespace

const CrystalProduct* PurchaseHandler::products() {
    return kProducts;
}

int32_t PurchaseHandler::crystalsOf(const std::string& productId) {
    for (const CrystalProduct& product : kProducts) {
        if (productId == product.productId) return product.crystals;
    }
    return 0;
}

namespace {

// One write group: the count, the wallet and, for a kept result, the removal of its entry.
void credit(int32_t crystals, const std::string* keptKey) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    eng::UserDefault::Transaction group;
    store->setIntegerForKey(kNumPurchasesKey,
                            addSaturated(store->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault), 1));
    // The sum stops at the 32-bit maximum: 250 plus 150 gives 400, while 2147483600 plus 150 gives
    // 2147483647.
    store->setIntegerForKey(kWalletKey,
                            addSaturated(store->getIntegerForKey(kWalletKey, kWalletDefault), crystals));
    // The entry is blanked, not deleted; an empty text is what marks it as paid for later readers.
    if (keptKey != nullptr) store->setStringForKey(*keptKey, "");
}

void show(bool success, const std::string& productId) {
    if (view != nullptr) {
        view->InappCallback(success, productId);
    } else {
        PurchaseHandler::sendResultEvent(success, productId);
    }
}

}  // namespace

void PurchaseHandler::purchaseResult(bool success, const std::string& productId) {
    const int32_t crystals = crystalsOf(productId);
    if (crystals == 0) {
        eng::log("purchase: %s result for unknown product \"%s\" ignored", success ? "paid" : "failed",
                 productId.c_str());
        return;
    }
    // Paying comes before showing, so the view or the event already reads the new wallet.
    if (success) credit(crystals, nullptr);
    show(success, productId);
}

std::string PurchaseHandler::keptKey(int32_t entry) {
    return "saved_kept_purchase_" + std::to_string(entry);
}

void PurchaseHandler::resultFromActivity(bool success, const std::string& productId, eng::Scheduler& engine) {
    if (!success || crystalsOf(productId) == 0) {
        // Nothing has been paid here, so nothing is kept; the lambda copies the id because it runs
        // after this call has returned.
        engine.performFunctionInEngineThread([success, productId] { purchaseResult(success, productId); });
        return;
    }
    int32_t entry = 0;
    // The next entry is taken and written under the store's lock, so two results never share one.
    eng::UserDefault::commitAtOnce([&entry, &productId](eng::UserDefault& store) {
        // With a count of 3, the id goes under "saved_kept_purchase_3" and the count becomes 4.
        entry = store.getIntegerForKey(kKeptPurchasesKey, kKeptPurchasesDefault);
        store.setStringForKey(keptKey(entry), productId);
        store.setIntegerForKey(kKeptPurchasesKey, addSaturated(entry, 1));
    });
    // Only the number travels; creditKept reads the id back from the store, so the stored entry
    // alone decides whether it pays.
    engine.performFunctionInEngineThread([entry] { creditKept(entry); });
}

int PurchaseHandler::creditKeptResults(eng::Scheduler& engine) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // This count does not drop when entries are paid, so the loop passes over blank ones: of
    // entries 0 to 2 with 1 blank, 0 and 2 are queued and 2 is returned.
    const int32_t kept = store->getIntegerForKey(kKeptPurchasesKey, kKeptPurchasesDefault);
    int waiting = 0;
    for (int32_t entry = 0; entry < kept; ++entry) {
        if (store->getStringForKey(keptKey(entry), "").empty()) continue;
        engine.performFunctionInEngineThread([entry] { creditKept(entry); });
        ++waiting;
    }
    if (waiting > 0)
        eng::log("purchase: %d paid result(s) kept by an earlier run, credited at the next frame", waiting);
    return waiting;
}

// The same entry may be queued twice; the first call pays and blanks it, and the second finds it
// empty.
bool PurchaseHandler::creditKept(int32_t entry) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string key = keptKey(entry);
    const std::string productId = store->getStringForKey(key, "");
    if (productId.empty()) return false;  // credited already
    const int32_t crystals = crystalsOf(productId);
    if (crystals == 0) {
        eng::log("purchase: kept result for unknown product \"%s\" dropped", productId.c_str());
        // Blanking it keeps later starts from queuing and logging it again.
        store->setStringForKey(key, "");
        return false;
    }
    credit(crystals, &key);
    show(true, productId);
    return true;
}

void PurchaseHandler::sendResultEvent(bool success, const std::string& productId) {
    // After a paid "cr1" on a wallet of 250, "crystals" is "400" and "value" is "150"; a failed
    // one sends "250" and "150".
    const int32_t wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry(success ? "CrystalsBuyCompleted" : "CrystalsBuyFailed",
                                           {{"crystals", std::to_string(wallet)},
                                            {"value", std::to_string(crystalsOf(productId))},
                                            {"inapp", productId}});
}

void PurchaseHandler::setResultView(WrapperXDelegate* resultView) {
    view = resultView;
}

void PurchaseHandler::clearResultView(const WrapperXDelegate* resultView) {
    // Every delegate's destructor calls this, so the comparison keeps a screen that goes away late
    // from clearing its successor.
    if (view == resultView) view = nullptr;
}

WrapperXDelegate* PurchaseHandler::resultView() {
    return view;
}
