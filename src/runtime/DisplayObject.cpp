/*
 * Places, measures, draws and sends events for one node of the display tree. Matrices are built
 * from the node's fields on demand and chained through parent_, so nothing needs refreshing when a
 * position changes. Drawing enters at renderTree, which either calls renderContent straight on the
 * target or goes through renderLayered: measure the box, draw the content into a private bitmap,
 * apply the mask and then the filters, and lay the result on the target. Bounds come from the
 * virtual accumulateBounds, which reports no content here.
 */
#include "runtime/DisplayObject.h"
#include "runtime/BitmapData.h"
#include "runtime/BitmapFilter.h"
#include "runtime/Broadcast.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/HeldObjects.h"
#include "runtime/Stage.h"
#include <cmath>
#include <limits>
#include <numbers>

struct DisplayObject::Layers {
    BitmapData picture{0, 0, true, 0};
    BitmapData cover{0, 0, true, 0};
    // Each filter writes here, then this and the picture change places.
    BitmapData spare{0, 0, true, 0};
};

DisplayObject::DisplayObject() = default;

// Leaves all four lists so no raw pointer to this object stays behind; remove does nothing for a
// list it is not in. The body belongs in this file, where Layers is complete, as its unique_ptr
// requires.
DisplayObject::~DisplayObject() {
    for (int k = 0; k < 4; ++k)
        Broadcast::remove(k, this);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* r = root();
    return const_cast<Stage*>(dynamic_cast<const Stage*>(r));
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

Matrix DisplayObject::localMatrix() const {
    Matrix m;
    if (rotation == 0) {
        m.setTo(scaleX, 0, 0, scaleY, x, y);
    } else {
        m.createBox(scaleX, scaleY, rotation * std::numbers::pi / 180.0, x, y);
    }
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* a = parent_; a; a = a->parent_)
        m.concat(a->localMatrix());
    return m;
}

void DisplayObject::growBox(const Matrix& m, double lx, double ly, double w, double h, double& x0,
                            double& y0, double& x1, double& y1) {
    // All four corners count, since a rotation can make any of them the extreme: a 10 by 10 box
    // turned 45 degrees spans about 14.1 each way.
    const double xs[2] = {lx, lx + w}, ys[2] = {ly, ly + h};
    for (double px : xs)
        for (double py : ys) {
            Point p = m.transformPoint(Point(px, py));
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
}

bool DisplayObject::accumulateBounds(const Matrix&, bool, double&, double&, double&,
                                     double&) const {
    return false;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace, bool strokes,
                                   bool inParent) const {
    Matrix m;
    if (inParent) {
        m = localMatrix();
    } else if (targetSpace && targetSpace != this) {
        m = concatenatedMatrix();
        // Goes up to the root, then down into targetSpace by the inverse, so both objects need the
        // same root for a meaningful result.
        m.concat(targetSpace->concatenatedMatrix().inverted());
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The box starts inside out so that the first point sets all four edges.
    double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
    if (!accumulateBounds(m, strokes, x0, y0, x1, y1)) return Rectangle();
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return getBounds(targetSpace, true, false);
}

Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
    return getBounds(targetSpace, false, false);
}

// The content is measured before scale and rotation: 50 wide and w = 100 gives scaleX 2, or -2
// when it was mirrored. Content of zero width fits no scale, so it is left alone.
void DisplayObject::setWidth(double w) {
    Rectangle own = getBounds(nullptr, true, false);
    if (own.width == 0) return;
    scaleX = w / own.width * (scaleX < 0 ? -1 : 1);
}

void DisplayObject::setHeight(double h) {
    Rectangle own = getBounds(nullptr, true, false);
    if (own.height == 0) return;
    scaleY = h / own.height * (scaleY < 0 ? -1 : 1);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p);
}

double DisplayObject::mouseX() const {
    Stage* s = stage();
    return s ? globalToLocal(Point(s->pointerX, s->pointerY)).x : 0;
}

double DisplayObject::mouseY() const {
    Stage* s = stage();
    return s ? globalToLocal(Point(s->pointerX, s->pointerY)).y : 0;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool) const {
    return getBounds(root()).contains(stageX, stageY);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(root()).intersects(other.getBounds(root()));
}

void DisplayObject::dispatchEvent(Event& event) {
    // An event sent on again keeps its first target.
    if (!event.target) event.target = this;
    // The whole path is fixed and held first: listeners may detach or drop any of it.
    HeldObjects path;
    for (DisplayObject* a = this; a; a = a->parent_) {
        path.push(*a);
        if (!event.bubbles) break;
    }
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        path[i].callListeners(event);
        // Checked between objects, so a stop keeps the parents from hearing the event.
        if (event.propagationStopped) break;
    }
}

// The CLIPS list is out of reach here, because kindOf has no event type for it.
void DisplayObject::listenersChanged(std::string_view type, bool any) {
    int kind = Broadcast::kindOf(type);
    if (kind < 0) return;
    if (any)
        Broadcast::add(kind, this);
    else
        Broadcast::remove(kind, this);
}

void DisplayObject::renderContent(const RenderState&) const {}

void DisplayObject::renderTree(const RenderState& parentState) const {
    if (!visible) return;
    RenderState s = parentState;
    s.matrix = localMatrix();
    s.matrix.concat(parentState.matrix);
    ColorTransform own = colorTransform;
    own.alphaMultiplier *= alpha;
    // A container's children drawn one by one would also blend with each other where they overlap,
    // so they are merged first. A single object can blend straight onto the target.
    if (!filters.empty() || mask ||
        (asContainer() && blendMode != BlendMode::NORMAL && blendMode != BlendMode::LAYER)) {
        // Drawn apart, then laid on the target as one picture.
        renderLayered(parentState, own);
        return;
    }
    s.color = parentState.color;
    // The object's own transform acts on the colour first, then the parent's.
    s.color.concat(own);
    // A NORMAL object keeps the mode handed down by its parent.
    if (blendMode != BlendMode::NORMAL) s.blendMode = blendMode;
    renderContent(s);
}

bool DisplayObject::layerBox(const Matrix& m, const RenderState& parentState, LayerBox& box) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
    if (!accumulateBounds(m, true, x0, y0, x1, y1)) return false;
    int padL = 0, padT = 0, padR = 0, padB = 0;
    // Reaches add up because each filter works on the result of the one before: reaches of 4 and 3
    // pixels need 7.
    for (const auto& f : filters) {
        if (!f) continue;
        int l, t, r, b;
        f->extent(l, t, r, b);
        padL += l;
        padT += t;
        padR += r;
        padB += b;
    }
    // The largest reach widens the clip on all sides, as a filter spreading 10 pixels to the right
    // matters for content 10 pixels left of the clip.
    int pad = std::max(std::max(padL, padR), std::max(padT, padB));
    long bx0 = long(std::floor(x0)) - padL, by0 = long(std::floor(y0)) - padT;
    long bx1 = long(std::ceil(x1)) + padR, by1 = long(std::ceil(y1)) + padB;
    // Content far outside the clip cannot reach it, whatever the filters do.
    bx0 = std::max(bx0, long(parentState.clipX0) - pad);
    by0 = std::max(by0, long(parentState.clipY0) - pad);
    bx1 = std::min(bx1, long(parentState.clipX1) + pad);
    by1 = std::min(by1, long(parentState.clipY1) + pad);
    if (bx1 <= bx0 || by1 <= by0) return false;
    box = {bx0, by0, int(bx1 - bx0), int(by1 - by0)};
    return true;
}

void DisplayObject::applyMask(Layers& l, const RenderState& layerState,
                              const RenderState& parentState, const LayerBox& box) const {
    l.cover.reset(box.w, box.h, 0);
    RenderState ms = layerState;
    ms.target = &l.cover;
    ms.matrix = mask->localMatrix();
    ms.matrix.concat(parentState.matrix);
    // The same shift as for the layer, so index i means the same pixel in both bitmaps.
    ms.matrix.translate(-double(box.x), -double(box.y));
    // Going past renderTree leaves out the mask's own visibility, alpha and filters.
    mask->renderContent(ms);
    uint32_t* p = l.picture.data();
    const uint32_t* q = l.cover.data();
    // Multiplies the two alphas with rounding and keeps the colour bits: 128 under 128 gives
    // (16384 + 127) / 255 = 64, and a cover of 255 changes nothing.
    for (size_t i = 0, n = size_t(box.w) * box.h; i < n; ++i)
        p[i] =
            (uint32_t((uint64_t(p[i] >> 24) * (q[i] >> 24) + 127) / 255) << 24) | (p[i] & 0xFFFFFF);
}

void DisplayObject::applyFilters(Layers& l) const {
    for (const auto& f : filters) {
        if (!f) continue;
        // The box already includes every filter's reach, so the size can stay the same throughout.
        l.spare.reset(l.picture.width(), l.picture.height(), 0);
        f->apply(l.picture, l.picture.rect(), l.spare, Point(0, 0));
        std::swap(l.picture, l.spare);
    }
}

void DisplayObject::renderLayered(const RenderState& parentState, const ColorTransform& own) const {
    Matrix m = localMatrix();
    m.concat(parentState.matrix);
    LayerBox box;
    if (!layerBox(m, parentState, box)) return;
    if (!layers_) layers_ = std::make_unique<Layers>();
    Layers& l = *layers_;

    l.picture.reset(box.w, box.h, 0);
    // A fresh state, not a copy of the parent's: colour and blend mode are applied once, when the
    // finished picture is laid down.
    RenderState ls;
    ls.target = &l.picture;
    ls.matrix = m;
    ls.matrix.translate(-double(box.x), -double(box.y));
    ls.clipX1 = box.w;
    ls.clipY1 = box.h;
    renderContent(ls);
    // The mask comes before the filters, so a glow or shadow follows the masked edge.
    if (mask) applyMask(l, ls, parentState, box);
    applyFilters(l);

    RenderState cs = parentState;
    // The picture is already in target pixels, so it is only moved back to the box corner.
    cs.matrix = Matrix(1, 0, 0, 1, double(box.x), double(box.y));
    cs.color = parentState.color;
    cs.color.concat(own);
    if (blendMode != BlendMode::NORMAL && blendMode != BlendMode::LAYER) cs.blendMode = blendMode;
    parentState.target->renderBitmap(l.picture, cs);
}
