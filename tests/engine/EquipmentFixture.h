#pragma once
// What the equipment and shooting tests share: the item fixture's rogue and minion given
// bodies, a monster beside them, and a missile creator that keeps every launch it is handed.
#include <memory>
#include <vector>

#include "ItemTestKit.h"
#include "ai/Brain.h"
#include "engine/MissileCreator.h"
#include "phys/Collider.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"
#include "sound/SoundTable.h"
#include "ui/menu/GameMenu.h"

class RecordingCreator : public MissileCreator {
  public:
    std::vector<MissileLaunch> launches;
    void create(const MissileLaunch& launch) override { launches.push_back(launch); }
};

class EquipmentFixture : public ItemFixture {
  protected:
    std::shared_ptr<RecordingCreator> creator = std::make_shared<RecordingCreator>();

    void SetUp() override {
        ItemFixture::SetUp();
        MissileCreator::installed = creator;
        giveBody(*game->player, Collider::PLAYER | Collider::CHARACTER | Collider::SOLID);
        giveBody(*game->minion, Collider::MINION | Collider::CHARACTER | Collider::SOLID);
        game->soundQueue->clear();
    }
    void TearDown() override {
        MissileCreator::installed = nullptr;
        Brain::initCharacterLists();
        ItemFixture::TearDown();
    }

    static void giveBody(Character& c, int32_t properties) {
        c.collider = std::make_shared<Collider>(40, 60, 10, 20, 16, properties, 0, Collider::STACK);
        if (!c.gfx) c.gfx = std::make_shared<Sprite>();
        c.attackCount = 1;
    }
    std::shared_ptr<Character> monster(int race = Character::ORC) {
        auto m = std::make_shared<Character>();
        m->name = race;
        m->level = 4;
        m->setStats();
        giveBody(*m, Collider::MONSTER | Collider::CHARACTER | Collider::SOLID);
        m->brain = std::make_shared<Brain>(m.get(), Brain::MONSTER);
        return m;
    }
    // Whether the shared inventory counts the item, as the shoot command finds it.
    bool inInventory(const std::shared_ptr<Item>& it) const {
        return game->gameMenu->inventoryList->countOf(*it) > 0;
    }
    void emptyInventory() { game->gameMenu->inventoryList->reset(); }
    std::shared_ptr<Item> carried(int id, int type, int level = 1) {
        auto it = item(id, type, level);
        game->gameMenu->inventoryList->addItem(it);
        return it;
    }
    // Every name the step asked for, and whether each is a registered sound.
    std::vector<std::string> soundsAsked() const {
        std::vector<std::string> names;
        const auto& q = game->soundQueue->sounds;
        for (size_t i = 0; i < q.size(); ++i)
            names.push_back(q.at(i).name);
        return names;
    }
    static bool registered(const std::string& name) {
        for (const auto& row : SoundTable::rows())
            if (name == row.name) return true;
        return false;
    }
};
