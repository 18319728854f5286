#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "ai/MapGraph.h"
#include "phys/Vec2.h"

class BitmapData;
class Game;
class Character;
class Collider;
class WallWalkGraph;

// A character's behaviour, decided once a frame: it patrols, pauses, notices one enemy
// candidate a frame in its sight cone, chases it along the level's path graph, flees and
// follows, and writes what it wants into the character's intent bits. The side lists and the
// level's two path graphs are shared by every brain.
class Brain {
  public:
    // allegiances
    static constexpr int PLAYER = 0;
    static constexpr int MONSTER = 1;
    static constexpr int NONE = 2;
    // states
    static constexpr int PATROL = 0;
    static constexpr int PAUSE = 1;
    static constexpr int ATTACK = 2;
    static constexpr int FLEE = 3;
    // patrol sub-states; CLIMB_DOWN is resolved the moment it is chosen
    static constexpr int INIT = 0;
    static constexpr int WALK = 1;
    static constexpr int CLIMB_UP = 2;
    static constexpr int CLIMB_DOWN = 3;

    static constexpr double SCALE = 16;
    static constexpr double INV_SCALE = 1.0 / 16;
    static constexpr int VOICE_DELAY = 30;
    static constexpr int MONSTER_SEARCH_STEPS = 14;
    static constexpr int MINION_SEARCH_STEPS = 20;
    // Half-size in pixels of a character's sight box, and what each step of infravision adds.
    static constexpr double DEFAULT_LOS_BORDER = 100;
    static constexpr double INFRAVISION_LOS_BORDER_BONUS = 200;
    static constexpr double FOLLOW_CHASE_EDGE = 27.2;
    static constexpr double FOLLOW_FLEE_EDGE = 16;
    static constexpr double SNIPE_CHASE_EDGE = 80;
    static constexpr double SNIPE_FLEE_EDGE = 40;
    static constexpr double SNIPE_HAND_2_HAND_EDGE = 16;
    static constexpr double SNIPE_CHASE_EDGE_SQ = SNIPE_CHASE_EDGE * SNIPE_CHASE_EDGE;
    static constexpr double SNIPE_FLEE_EDGE_SQ = SNIPE_FLEE_EDGE * SNIPE_FLEE_EDGE;
    static constexpr double SNIPE_HAND_2_HAND_SQ = SNIPE_HAND_2_HAND_EDGE * SNIPE_HAND_2_HAND_EDGE;
    // Tiles of open row a sniper's shot may cross.
    static constexpr int SNIPE_LENGTH = 10;

    static Game* game;
    // The voice cool-down shared by every brain, frames.
    static int voiceCount;
    // The rogue, the minion and clones; monsters and the demon boss.
    static std::vector<std::shared_ptr<Character>> playerCharacters;
    static std::vector<std::shared_ptr<Character>> monsterCharacters;
    // The current level's walk graph and wall-walk graph.
    static std::shared_ptr<MapGraph> mapGraph;
    static std::shared_ptr<WallWalkGraph> walkWalkGraph;

    static void initCharacterLists();
    // A member joins at the end; a leaver is taken out where it stands, the rest keep order.
    static void join(std::vector<std::shared_ptr<Character>>& list,
                     const std::shared_ptr<Character>& c);
    static void leave(std::vector<std::shared_ptr<Character>>& list, const Character* c);
    static void initMapGraph(const BitmapData& bitmap, std::optional<Pixel> exit);

    // The character it drives; it owns this brain.
    Character* char_ = nullptr;
    int allegiance = MONSTER;
    std::weak_ptr<Character> leader;
    std::weak_ptr<Character> target;
    int state = PATROL;
    // This frame's sight candidate and the index of the last one in the other side's list.
    std::weak_ptr<Character> scheduleTarget;
    int sheduleIndex = 0;
    int count = 0;
    // The race's pause, frames.
    int delay = 0;
    int giveUpCount = 0;
    int patrolState = INIT;
    double patrolMinX = 0;
    double patrolMaxX = 0;
    // Property bits that sight and shots look through.
    int ignore = 0;
    int firingTeam = 0;
    int searchSteps = MONSTER_SEARCH_STEPS;
    bool wallWalker = false;
    // Frames of confusion left.
    int confusedCount = 0;
    double prevCenter = 0;
    // The last search's result and a detour node kept while searches make no headway.
    MapGraph::Path path;
    Node* altNode = nullptr;
    double followChaseEdgeSq = FOLLOW_CHASE_EDGE * FOLLOW_CHASE_EDGE;
    double followFleeEdgeSq = FOLLOW_FLEE_EDGE * FOLLOW_FLEE_EDGE;

    // An unattached brain (a character under construction); it decides nothing.
    Brain() = default;
    Brain(Character* c, int allegiance, const std::shared_ptr<Character>& leader = nullptr);
    virtual ~Brain() = default;

    virtual void main();
    virtual void flee(const std::shared_ptr<Character>& from);
    virtual void attack(const std::shared_ptr<Character>& at);
    virtual void clear();
    virtual void copyState(const Brain& from);
    virtual void patrol();
    virtual void chase(const std::shared_ptr<Character>& at, bool following = false);
    virtual void avoid(const std::shared_ptr<Character>& from, bool following = false);
    virtual void follow(const std::shared_ptr<Character>& leader);
    virtual void snipe(const std::shared_ptr<Character>& at);
    virtual void setPatrolArea(const std::vector<std::vector<int32_t>>& map);
    virtual void shootWhenReady(const std::shared_ptr<Character>& at, int length, int ignore = 0);
    virtual bool canShoot(const Character& at, int length, int ignore = 0) const;
    virtual bool missileDanger() const;
    virtual bool stompDanger() const;
    virtual void confuse(int delay);

    // Whether `c` stands in this brain's sight (a sight candidate's test).
    bool canSee(const Character& c) const;

  protected:
    // The working values of the frame being stepped.
    Vec2 charPos;
    Vec2 scheduleTargetPos;
    bool crossedTileCenter = false;
    Node* start = nullptr;
    Node* node = nullptr;
    // Who touches the character's left side, else its right side; none when nobody does.
    std::shared_ptr<Character> contact;
    // Scratch list of the missile test, kept so the test allocates nothing.
    mutable std::vector<std::shared_ptr<Collider>> nearby;

    virtual void confusedBehaviour();
    // Gives the race's voice when the shared cool-down has run out.
    void giveVoice();
    // A whole number below n from the play generator.
    static int below(double n);
    // The character owning a collider, if it is one.
    static std::shared_ptr<Character> characterOf(const std::shared_ptr<Collider>& c);
    static std::shared_ptr<Character> contactOf(const Collider& c);
    // The bits that move the character toward `node` from its own tile, and the frame's
    // facing and direction from them.
    void steerToNode(const std::shared_ptr<Character>& at, bool chasing, bool following);
    void finishSteering();
    // Frame steps and steering helpers the boss's brain shares.
    void readPosition();
    void schedule();
    // An ally in the way takes up this brain's business.
    void helpAlly(const std::shared_ptr<Character>& at);
    // A flight whose count has run out.
    void endFleeOnCount(const std::shared_ptr<Character>& from);
    MapGraph& graph() const;
    void centreOnColumn();
    void letGoOfLadder();
    bool hangsOnLadder() const;
    bool hasMissileWeapon() const;

  private:
    // The steps of the frame, in order.
    void confuseOrSchedule();
    void patrolFrame();
    void pauseFrame();
    void endPause();
    bool noticeEnemies();
    void attackFrame();
    void fleeFrame();
    void giveUpOutOfSight(const Character& at);
    bool dropDownShaft();
    void chooseClimb();

    // Steering helpers.
    // Without a node: press down and walk toward (away: from) a target in the row; on the
    // node's column, press down unless already falling, and centre on it.
    void plainRule(const Character& at, bool away, bool onColumn = false);
};
