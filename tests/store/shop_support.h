// The pre-level shop's tests: a shop shown over the base scene for a fixture level with chosen strings.
#pragma once

#include <string>
#include <vector>

#include "list_screen_support.h"
#include "store/ShopScene.h"

namespace storetest {

class ShopFixture : public ListScreenFixture {
  protected:
    // Writes lev3-4 (world 2, level 4, counted from 0) with these level strings, selects it and shows its
    // shop; the shop's layer, or nullptr.
    ShopScene* shopFor(const std::vector<std::string>& strings) {
        writeLevel(kLevelName, leveltest::levelText({"....", "...."}, {"@.kE", "...."}, 32, "", strings));
        writePicture(kLevelName, 128, 64);
        utils()->setLevel(2, 4);
        show(ShopScene::scene());
        return runningLayer<ShopScene>();
    }

    static constexpr const char* kLevelName = "lev3-4";
};

}  // namespace storetest
