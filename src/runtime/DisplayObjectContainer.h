#pragma once
#include "runtime/DisplayObject.h"
#include <memory>
#include <string>
#include <vector>

// A display object holding an ordered list of children, drawn first to last (last on top).
class DisplayObjectContainer : public DisplayObject {
  public:
    // Whether pointer and touch events can target the children.
    bool mouseChildren = true;

    ~DisplayObjectContainer() override;

    int numChildren() const { return int(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // Adding a child that has a parent moves it here (on top). Adding this object or one of
    // its ancestors is refused (returns null).
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // index is clamped to 0..numChildren.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Null when child is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    // Null when index is out of range.
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when child is not a child of this container.
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
        return getChildIndex(child.get());
    }
    // Moves a child to index (clamped); false when it is not a child.
    bool setChildIndex(const DisplayObject* child, int index);
    bool setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
        return setChildIndex(child.get(), index);
    }
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    // True for this container itself and any descendant.
    bool contains(const DisplayObject* o) const;
    bool contains(const std::shared_ptr<DisplayObject>& o) const { return contains(o.get()); }

    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    void renderContent(const RenderState& state) const override;
    bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                          double& y1) const override;

  protected:
    // Drawn and measured beneath the children (a sprite's own graphics).
    virtual void renderOwn(const RenderState&) const {}
    virtual bool accumulateOwn(const Matrix&, bool, double&, double&, double&, double&) const {
        return false;
    }

  private:
    friend class Stage;
    std::vector<std::shared_ptr<DisplayObject>> children_;
    void detach(size_t index);
    static void notifyStage(DisplayObject& o, const char* type);
};
