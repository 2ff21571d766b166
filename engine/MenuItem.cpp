// Menu items and their sprite / image forms.
#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace eng {

// Holds what a menu item does when touched and how it looks in each state. Menu calls selected,
// unselected and activate; the base class keeps the enabled and selected flags and runs the
// callback. MenuItemSprite overrides the state changes to set the flag through the base and then
// show the matching image, and MenuItemImage loads sprites from files and passes them to
// initWithImages. One node may fill several image slots, which shapes how images are replaced and
// shown.
MenuItem* MenuItem::create(const MenuCallback& callback) {
    MenuItem* item = new MenuItem();
    return finishCreate(item, item->initWithCallback(callback));
}

MenuItem::MenuItem() {
    // Menu's align methods place items by their centres, which relies on this anchor.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!init()) return false;
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item, its menu or its scene, or replace the callback itself.
    retain();
    // The copy keeps the running function and its captures alive if the callback calls setCallback
    // on this item.
    MenuCallback callback = _callback;
    callback(this);
    // This may drop the last reference, so no member may be used after it.
    release();
}

std::string MenuItem::describe() const {
    return _enabled ? "MenuItem" : "MenuItem disabled";
}

// ---------------------------------------------------------------- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    MenuItemSprite* item = new MenuItemSprite();
    return finishCreate(item, item->initWithImages(normal, selected, disabled, callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    const MenuCallback& callback) {
    // The normal image gives the item its size and is the fallback look for the other states, so
    // the item cannot do without it.
    if (!normal) {
        log("MenuItemSprite: no normal image");
        return false;
    }
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Points `slot`, one of the three image members, at `image`, making it a child first if it is not
// one yet. An image that belongs to another parent is refused and the slot keeps what it had. A
// null image empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    if (image == slot) return;
    // One node may serve several states (the same sprite as normal and selected look).
    if (image && image->getParent() != this) {
        if (image->getParent()) {
            log("MenuItemSprite: image already has a parent; not used");
            return;
        }
        addChild(image, z);
        // Lines the image's lower-left corner up with the item's, so the normal image covers
        // exactly the item's content rectangle, which is also its touch area.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
    }
    Node* old = slot;
    slot = image;
    // Compared after the slot has changed, so the old image goes only when no state uses it. With
    // A as normal and selected, setting selected to B keeps A; setting normal to B as well then
    // removes A.
    if (old && old != _normal && old != _selectedImage && old != _disabled) removeChild(old, true);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image, 0);
    // Reads the slot rather than `image`: after a refusal the size still matches the image in use,
    // and an emptied slot leaves the size as it was.
    if (_normal) setContentSize(_normal->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The flag has to change first, because updateImagesVisibility reads it; selected and
    // unselected keep the same order.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// Disabled takes precedence over selected, and a state without its own image falls back to the
// normal one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normal;
    if (!isEnabled()) {
        if (_disabled) shown = _disabled;
    } else if (isSelected() && _selectedImage) {
        shown = _selectedImage;
    }
    // Hide first, show last: if one node is both normal and selected, hiding the unused slots
    // afterwards would hide the shown node too.
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (image) image->setVisible(false);
    }
    if (shown) shown->setVisible(true);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Replaces each image's own opacity instead of multiplying with it, so a node in two slots is
    // set twice to the same value without harm.
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (image) image->setColor(color);
    }
}

// Both words can appear together, since disabling an item does not clear its selected flag.
std::string MenuItemSprite::describe() const {
    std::string s = "MenuItemSprite";
    if (!isEnabled()) s += " disabled";
    if (isSelected()) s += " selected";
    return s;
}

// ---------------------------------------------------------------- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    // Loaded before anything else is made, so a failure returns with no item or other sprites
    // created.
    Sprite* normal = Sprite::create(normalFile);
    if (!normal) {
        log("MenuItemImage: normal image not loaded: \"%s\"", normalFile.c_str());
        return nullptr;
    }
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    MenuItemImage* item = new MenuItemImage();
    return finishCreate(item, item->initWithImages(normal, selected, disabled, callback));
}

std::string MenuItemImage::describe() const {
    std::string s = "MenuItemImage";
    if (!isEnabled()) s += " disabled";
    if (isSelected()) s += " selected";
    return s;
}

}  // namespace eng
