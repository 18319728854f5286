#pragma once
#include "engine/Item.h"

// Armour made from a severed head; its level is the race it shows. Wearing it turns the
// wearer into that race, and taking it off turns the wearer back.
class Face : public Item {
  public:
    // Marks the element of a face that polymorph turned into another armour kind.
    static constexpr const char* POLYMORPHED_ATTRIBUTE = "polymorphedFace";

    // The wearer's race from before it was put on; -1 while not worn.
    int previousName = -1;
    // Cut from the demon boss.
    bool theBalrog = false;

    explicit Face(int race) : Face(nullptr, race) {}
    Face(std::shared_ptr<DisplayObject> mc, int race);

    void addBuff(Character& character) override;
    void removeBuff(Character& character) override;
    void setDroppedRender() override;
    void collect(Character& character, bool print = true, bool caught = false) override;
    std::string nameToString() const override;
    std::string getHelpText() const override;
    // The item element, with theBalrog only when it is set and the polymorph mark only on a
    // face of another kind.
    Amf3Value toXML() const override;

  private:
    // Set while the race change re-equips the wearer, so the nested calls do nothing.
    bool equipping = false;
};
