// Restacking the worn graphics takes nothing from the heap once they are in the clip, however
// often the clip changes frame, the hands swap or the banner climbs.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "engine/EquipmentFixture.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"

namespace {

class EquipmentFramesMemory : public EquipmentFixture {};

TEST_F(EquipmentFramesMemory, FrameChangesRestackWithoutAllocating) {
    auto orc = monster();
    std::vector<MovieClip::Frame> frames(2);
    frames[0].children.push_back(std::make_shared<Bitmap>());
    frames[1].children.push_back(std::make_shared<Bitmap>());
    auto clip = std::make_shared<MovieClip>(frames);
    orc->gfx = clip;
    orc->bannerGfx = std::make_shared<MovieClip>(
        std::vector<MovieClip::Frame>(2), std::vector<FrameLabel>{{"idle", 1}, {"climb", 2}});
    orc->equip(item(Item::SHORT_BOW, Item::WEAPON));
    orc->equip(item(Item::DAGGER, Item::WEAPON), true);
    orc->equip(item(Item::YENDOR, Item::ARMOUR));
    auto step = [&](int i) {
        orc->lungeState = i % 3 == 0 ? Character::LUNGE_BACK : Character::LUNGE_FORWARD;
        orc->collider->state = i % 5 == 0 ? Collider::HOVER : Collider::STACK;
        clip->gotoAndStop(1 + i % 2);
        orc->setEquipmentGfxLayers();
    };
    for (int i = 0; i < 10; ++i)
        step(i); // warm: the frame scripts, the children in the clip
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 300; ++i)
        step(i);
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_EQ(clip->numChildren(), 5);
}

} // namespace
