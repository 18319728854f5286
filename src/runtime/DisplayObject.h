#pragma once
#include "runtime/BlendMode.h"
#include "runtime/ColorTransform.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Matrix.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include "runtime/RenderState.h"
#include <memory>
#include <string>
#include <vector>

class BitmapFilter;
class DisplayObjectContainer;
class Stage;

// Anything on the display list: a position, scale, rotation (degrees), alpha, colour
// transform, filters and a parent. Always made with std::make_shared: containers hold their
// children by shared_ptr, and the parent link is cleared when the parent goes away.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
  public:
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double alpha = 1;
    bool visible = true;
    ColorTransform colorTransform;
    std::vector<std::shared_ptr<BitmapFilter>> filters;
    std::string name;
    int blendMode = BlendMode::NORMAL;
    // Only the parts of this object under the mask's shape (its alpha) show. The mask is
    // placed in this object's parent's coordinates and is not drawn itself.
    std::shared_ptr<DisplayObject> mask;
    // Whether pointer and touch events can target this object.
    bool mouseEnabled = true;

    DisplayObject();
    ~DisplayObject() override;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    // The top-most ancestor (this object when it has no parent).
    const DisplayObject* root() const;

    // Position, scale and rotation as one matrix into the parent's space.
    Matrix localMatrix() const;
    // From this object's space to the space of its top-most ancestor.
    Matrix concatenatedMatrix() const;

    // Bounds of the content (children included, filters not) in targetSpace's coordinates;
    // null means this object's own. An object with no content gives an all-zero rectangle.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // As getBounds, but without line thickness.
    Rectangle getRect(const DisplayObject* targetSpace) const;
    double width() const { return getBounds(nullptr, true, true).width; }
    double height() const { return getBounds(nullptr, true, true).height; }
    void setWidth(double w);
    void setHeight(double h);

    Point localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
    Point globalToLocal(const Point& p) const;
    // The pointer's last position on the stage, in this object's coordinates.
    double mouseX() const;
    double mouseY() const;

    // Whether a stage point lies within this object's bounds (shapeFlag is accepted but
    // bounds are always used).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    // Dispatches to this object, then bubbles through its parents when the event bubbles.
    void dispatchEvent(Event& event) override;

    // This object as a container, or null (the display list asks this rather than casting).
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }

    // Draws this object (its visibility, transform, alpha, colour transform, filters, mask and
    // blend mode applied) under the given state, which holds the parent's transform.
    void renderTree(const RenderState& parentState) const;
    // Draws only the content in the given state (this object's own transform already in it).
    virtual void renderContent(const RenderState& state) const;

    // Grows (x0, y0, x1, y1) by the content's corners under m; false when there is no content.
    virtual bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                                  double& y1) const;

  protected:
    void listenersChanged(std::string_view type, bool any) override;
    // Bounds with the parent's space when inParent is set.
    Rectangle getBounds(const DisplayObject* targetSpace, bool strokes, bool inParent) const;
    // Grows the box by the rectangle (lx, ly, w, h) under m.
    static void growBox(const Matrix& m, double lx, double ly, double w, double h, double& x0,
                        double& y0, double& x1, double& y1);

  private:
    friend class DisplayObjectContainer;
    friend class Broadcast;
    DisplayObjectContainer* parent_ = nullptr;
    int broadcastSlot_[4] = {-1, -1, -1, -1};
    // The pictures of a layered draw, kept from one frame to the next.
    struct Layers;
    mutable std::unique_ptr<Layers> layers_;
    // The target pixels a layered draw covers: its corner and size.
    struct LayerBox {
        long x, y;
        int w, h;
    };

    void renderLayered(const RenderState& state, const ColorTransform& own) const;
    // The content's box under m grown by the filters' reach and cut to what can reach the
    // clip; false when nothing is left.
    bool layerBox(const Matrix& m, const RenderState& parentState, LayerBox& box) const;
    // Keeps the layer only where the mask, drawn into the cover, has alpha.
    void applyMask(Layers& l, const RenderState& layerState, const RenderState& parentState,
                   const LayerBox& box) const;
    void applyFilters(Layers& l) const;
};
