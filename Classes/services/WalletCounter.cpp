#include "services/WalletCounter.h"

#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "services/Utils.h"

namespace walletcounter {

std::string walletText() {
    return std::to_string(eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault));
}

void follow(eng::Label* label) {
    if (label == nullptr) return;
    label->setString(walletText());
    // Timers run after the frame's queued answers and actions, so a credit shows in the frame it lands.
    label->schedule(
        [label](float) {
            const std::string wallet = walletText();
            if (label->getString() != wallet) label->setString(wallet);
        },
        kTimerKey);
}

}  // namespace walletcounter
