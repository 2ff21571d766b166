// Menu items: touch targets inside a Menu that call a bound callback when activated. MenuItemSprite
// shows one of up to three nodes (normal / selected / disabled); MenuItemImage builds them from files.
#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
  public:
    static MenuItem* create(const MenuCallback& callback = nullptr);
    MenuItem();
    bool initWithCallback(const MenuCallback& callback);

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const MenuCallback& callback) { _callback = callback; }
    // Calls the callback with this item as sender when enabled; the item stays alive during the call.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    // Touch area in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

    std::string describe() const override;

  private:
    MenuCallback _callback;
    bool _enabled = true;
    bool _selected = false;
};

class MenuItemSprite : public MenuItem {
  public:
    // `normal` is required; the others may be nullptr. Any node can serve as an image. The images
    // become children of the item; the item's size is the normal image's.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    // Forwarded to the images, as the item itself draws nothing.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    std::string describe() const override;

  private:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();

    Node* _normal = nullptr;         // child
    Node* _selectedImage = nullptr;  // child
    Node* _disabled = nullptr;       // child
};

class MenuItemImage : public MenuItemSprite {
  public:
    // Plain image files; nullptr with a log line when the normal image cannot be loaded. An empty
    // or missing selected / disabled file leaves that image out.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback = nullptr);
    std::string describe() const override;
};

}  // namespace eng
