// The crystal counters of the screens (main menu, crystal store, pre-level shop, collection, trophy room,
// the level's revive panel) follow the wallet: while the screen is shown, each frame the counter is
// compared with the stored wallet and shows the new figure when something changed it, whatever it was (a
// purchase result, a reward burst, a daily reward, a trophy claim, a payment) and whether or not it knows
// the screen. The screens still write the counter themselves when they pay or credit; this catches the
// rest.
#pragma once

#include <string>

namespace eng {
class Label;
}

namespace walletcounter {

inline constexpr const char* kTimerKey = "followWallet";  // the counter's per-frame timer

// The stored wallet ("saved_my_crystals") as decimal text.
std::string walletText();

// Shows the wallet on `label` now and keeps it current while the label is in the running scene. The
// timer belongs to the label: the engine holds it while a pushed screen covers it and drops it with the
// label. Nothing for nullptr.
void follow(eng::Label* label);

}  // namespace walletcounter
