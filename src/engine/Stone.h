#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Character.h"

class Content;
class MinimapFX;

// A one-tile block the rogue's side strikes: a secret wall that breaks open a side room, a
// heal stone and a grind wheel that turn blows into health or experience, and Death on the
// underworld's boat, who sends back whoever strikes it too often and plays the scene that
// takes the amulet and makes the minion the husband.
class Stone : public Character {
  public:
    static constexpr int SECRET_WALL = 0;
    static constexpr int HEAL = 1;
    static constexpr int GRIND = 2;
    static constexpr int DEATH = 3;

    static constexpr double SECRET_XP_REWARD = 1.0 / 30;
    static constexpr double GRIND_XP_RATE = 0.5;
    static constexpr int DEATH_HITS = 3;
    static constexpr double NAME_HEALTHS[] = {5, 0, 0};
    // Death's pauses and the frames an amulet on the floor may wait for it.
    static constexpr int TAKE_PAUSE = 30;
    static constexpr int HUSBAND_PAUSE = 60;
    static constexpr int PICK_UP_DELAY = 90;
    static constexpr int HUSBAND_QUICKENING_COUNT = 10;
    static constexpr int BOLTS = 3;

    // A secret wall's side of the level (LEFT or RIGHT); 0 for the other kinds.
    int side = 0;
    bool revealed = true;
    int hits = 0;
    std::shared_ptr<MinimapFX> minimapFX;

    // Death's scene while it runs.
    struct EndGameEvent {
        bool amuletTaken = false;
        double startX = 0;
        int count = TAKE_PAUSE;
        int pickUpCount = PICK_UP_DELAY;
    };
    std::optional<EndGameEvent> endGameEvent;

    // (x, y): the tile's top-left pixel; for Death the bottom centre of its body.
    Stone(double x, double y, int kind, int side = 0);
    // A stone whose body knows its owner; a heal stone or grind wheel joins the entities.
    static std::shared_ptr<Stone> create(double x, double y, int kind, int side = 0);
    // A stone standing on tile (x, y) of a tile layer, its body in the collision world; the
    // caller puts it in the layer's cell.
    static std::shared_ptr<Stone> createOnTile(int x, int y, int kind, int layer);

    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;
    // Outside its scene a stun runs down on Death's own step.
    void applyStun(double delay) override;
    void death(const std::string& cause, bool decapitation = false,
               Character* aggressor = nullptr) override;
    virtual void reveal();
    void setEndGameEvent();
    void main() override;
    void render() override;

  private:
    void makeBlockBody(double x, double y);
    void takeScythe();
    void strikeSecretWall(double n, const std::string& source, bool critical, Character* aggressor,
                          bool defaultSound);
    void strikeHealStone(double n);
    void strikeGrindWheel();
    void strikeDeath(Character* aggressor);
    void rewardSecret(const std::string& line) const;

    // The steps of breaking a secret wall.
    void shatter();
    void leaveTheCell();
    void restorePicture() const;
    void openHiddenArea() const;
    void forget();
    void lowerStoredSecrets(Content& content) const;
    int standingSecretWalls() const;

    // The steps of Death's scene.
    void endEvent();
    void stunStepOnly();
    void fetchAmulet();
    void walkToRogue();
    bool rogueTouches() const;
    void takeFromRogue();
    void turnToFloorAmulet(const std::shared_ptr<Item>& amulet);
    void walkBack();
    void raiseHusband();
    void boltsToMinion();
    void makeHusband();
    void walk(int towards);
};
