// A menu: a layer holding menu items that claims a touch beginning on an enabled visible item, shows
// that item selected while the touch stays on it, and activates it when the touch ends on it.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace eng {

class EventListenerTouchOneByOne;

class Menu : public Layer {
  public:
    // Items may be given as a list; nullptr entries (e.g. a terminating nullptr) are skipped.
    template <typename... Items>
    static Menu* create(Items... items) {
        return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    Menu();
    ~Menu() override;
    // Sits at the visible centre; items are placed relative to that.
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item the current touch began on, or nullptr when no touch is being tracked.
    MenuItem* getTrackedItem() const { return _trackedItem; }

    // Lays the items out in a row / column centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.f); }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5.f); }

    void onExit() override;
    std::string describe() const override;

  private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();

    EventListenerTouchOneByOne* _listener = nullptr;  // retained
    MenuItem* _trackedItem = nullptr;                 // retained while tracked
    int _trackedTouchId = -1;
    bool _enabled = true;
};

}  // namespace eng
