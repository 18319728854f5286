#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Character.h"
#include "runtime/Point.h"

class PlayerBrain;
class Trap;

// The rogue: the character the person at the keys steers. The shell steps and draws her
// directly. On top of a character she keeps the HUD bars, gates the menu commands while she
// cannot act, leaves levels through stairs and portals after asking, leads the camera, gains
// experience (her minion levels with her) and spends spare lives. She searches for traps and
// secret walls in rings, disarms the traps she stands by and carries the one magic key.
class Player : public Character {
  public:
    // The way she came: the level, portal type and map type she last left.
    static int previousLevel;
    static int previousPortalType;
    static int previousMapType;

    static constexpr int DEFAULT_LIGHT_RADIUS = 5;
    static constexpr int ENTER_DELAY = 30;
    // Light map updates behind the black before the next level shows.
    static constexpr int FIRST_FRAME_LIGHT_UPDATES = 8;
    static constexpr double CAMERA_DISPLACE_SPEED = 1;
    static constexpr double CAMERA_DISPLACEMENT_X = 70;
    static constexpr double CAMERA_DISPLACEMENT_Y = 55;
    // The least health a spare life brings her back with, whatever the overkill.
    static constexpr double REVIVED_HEALTH = 1;
    static inline const std::string DEFAULT_UNIQUE_NAME_STR = "rogue";
    static inline const std::string ASCENDED_UNIQUE_NAME_STR = "immortal";

    static constexpr int SEARCH_DELAY = 1;
    static constexpr int ROGUE_SEARCH_MAX = 20;
    static constexpr int DEFAULT_SEARCH_MAX = 10;
    static constexpr int DISARM_TRAP_DELAY = 60;

    int searchRadius = -1;
    int searchCount = 0;
    int searchRevealCount = 0;
    std::vector<std::shared_ptr<Trap>> disarmableTraps;
    int disarmTrapCount = 0;
    bool keyItem = false;
    bool keyWarning = false;
    double xp = 0;
    Point cameraDisplacement;
    bool canMenuAction = true;
    int enterCount = 0;
    std::shared_ptr<Portal> portalContact;
    bool exitKeyPressReady = false;
    bool exitSwipeReady = false;

    // For records and tests: a rogue with no body.
    Player();
    // (x, y) is the bottom centre of the start tile.
    Player(std::shared_ptr<DisplayObject> mc, double x, double y);

    PlayerBrain* playerBrain() const;

    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void main() override;
    void death(const std::string& cause, bool decapitation = false,
               Character* aggressor = nullptr) override;
    void levelUp() override;
    void updateHealthBar() override;
    void quicken() override;
    void smite(int dir, double damage) override;
    void applyStun(double delay) override;
    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;
    void applyHealth(double n) override;
    void setAsleep(bool value) override;
    std::shared_ptr<Item> equip(const std::shared_ptr<Item>& item, bool throwing = false) override;
    std::shared_ptr<Item> unequip(const std::shared_ptr<Item>& item) override;
    bool shoot(int type, std::shared_ptr<Effect> effect = nullptr,
               std::shared_ptr<Item> rune = nullptr) override;
    void changeName(int name, std::shared_ptr<DisplayObject> gfx = nullptr) override;
    Amf3Value toXML() const override;

    // Holds her for ENTER_DELAY frames, then she walks in from the portal.
    void prepareToEnter(const std::shared_ptr<Portal>& portal);
    void openExitDialog();
    void exitLevel(const std::shared_ptr<Portal>& portal);
    void snapCamera();
    void tidyUp();
    // Experience; several levels in one call when it reaches them. Nothing at level 20.
    virtual void addXP(double n);
    void lockMenuActions();
    void unlockMenuActions();
    std::string toString() const;

    // --- search, traps and the key (PlayerSearch.cpp) ---
    void search();
    void searchArea(int radius);
    void addDisarmableTrap(const std::shared_ptr<Trap>& trap);
    void removeDisarmableTrap(const std::shared_ptr<Trap>& trap);
    void disarmTraps();
    void setKeyItem(bool value);

  protected:
    void hitFloor() override;

  private:
    // The steps of main, in order.
    bool stepDelayedEntry();
    void stepExitOrContact();
    void stepContact();
    void takeServingPortal();
    void findContact();
    void stepExitWalk();
    void finishExitWalk();
    static void lightFirstFrame(Game& g);
    void stepCameraLookAhead();
    void stepCommandGating();
    void stepExitReadiness();
    void stepSearch();
    void stepDisarmPenalty();
    void endSearch(const char* why);

    void addSideBits();
    bool missileCondition() const;
    void disableActionBar();
    void updateXPBar();
    void setActionsAndInventory(bool on);
};
