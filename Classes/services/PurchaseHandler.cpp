/*
 * Turns a store result into a credit first and a display or analytics step second. The product id
 * is looked up in a fixed table, the purchase count and wallet are written, and then control
 * passes to the registered view or to sendResultEvent, which therefore reads the new balance. The
 * view pointer is the only state kept here; balances live in UserDefault.
 */
#include "services/PurchaseHandler.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "services/Saturate.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"

namespace {

// Each row needs a crystal count other than 0, because purchaseResult takes 0 from crystalsOf as
// an unknown id. A missing row would be zero-filled, and comparing a string with its null id is
// undefined.
constexpr CrystalProduct kProducts[PurchaseHandler::kProductCount] = {
    {"com.tarvenco.zelvar.cr1", 150},   {"com.tarvenco.zelvar.cr2", 500},
    {"com.tarvenco.zelvar.cr3", 1000},  {"com.tarvenco.zelvar.cr4", 2500},
    {"com.tarvenco.zelvar.cr5", 4000},  {"com.tarvenco.zelvar.cr6", 7500},
    {"com.tarvenco.zelvar.cr1b", 300},  {"com.tarvenco.zelvar.cr2b", 1000},
    {"com.tarvenco.zelvar.cr3b", 2000}, {"com.tarvenco.zelvar.cr4b", 5000},
    {"com.tarvenco.zelvar.cr5b", 8000}, {"com.tarvenco.zelvar.cr6b", 15000},
};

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

void PurchaseHandler::purchaseResult(bool success, const std::string& productId) {
    const int32_t crystals = crystalsOf(productId);
    if (crystals == 0) {
        eng::log("purchase: %s result for unknown product \"%s\" ignored", success ? "paid" : "failed",
                 productId.c_str());
        return;
    }
    if (success) {
        eng::UserDefault* store = eng::UserDefault::getInstance();
        // The group closes with this block, before the view or the event runs. A wallet at its
        // default of 250 holds 400 after the 150-crystal pack.
        eng::UserDefault::Transaction group;
        store->setIntegerForKey(
            kNumPurchasesKey,
            addSaturated(store->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault), 1));
        store->setIntegerForKey(kWalletKey,
                                addSaturated(store->getIntegerForKey(kWalletKey, kWalletDefault), crystals));
    }
    if (view != nullptr) {
        view->InappCallback(success, productId);
    } else {
        sendResultEvent(success, productId);
    }
}

void PurchaseHandler::sendResultEvent(bool success, const std::string& productId) {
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
    // A newer view may register before an older one is destroyed; the comparison keeps the older
    // one's clean-up from removing it.
    if (view == resultView) view = nullptr;
}

WrapperXDelegate* PurchaseHandler::resultView() {
    return view;
}
