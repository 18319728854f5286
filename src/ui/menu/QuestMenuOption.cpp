/*
 * Makes one line of the quest log and converts it to and from an XML element. The constructor sets
 * label, number and reward by kind, while fromXML() starts from a blank quest and fills it from
 * the attributes, so a loaded quest keeps its stored values. The number means gems for one kind
 * and a victim for another, so it must be read together with the type.
 */
#include "ui/menu/QuestMenuOption.h"

#include <cmath>
#include <cstdlib>

#include "Game.h"
#include "engine/Character.h"
#include "level/Content.h"
#include "level/Map.h"

Game* QuestMenuOption::game = nullptr;

namespace {

// A whole decimal number, or 0 for anything else (a bad stored value reads 0).
int wholeOrZero(const pugi::xml_attribute& a) {
    const char* text = a.value();
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // Trailing text such as "12x" gives 0. A number too long for strtoll comes back as its largest
    // or smallest value and fails the range test too.
    if (end == text || *end != '\0' || v < -2147483647LL || v > 2147483647LL) return 0;
    return int(v);
}

// A finite reward of no less than nothing, else 0.
double rewardOrZero(const pugi::xml_attribute& a) {
    const char* text = a.value();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod also accepts "inf" and "nan", hence the test for a finite value.
    if (end == text || *end != '\0' || !std::isfinite(v) || v < 0) return 0;
    return v;
}

} // namespace

QuestMenuOption::QuestMenuOption(int type, std::string commissioner, const Character* subject)
    : MenuOption(""), type(type), commissioner(std::move(commissioner)) {
    // Read, never entered.
    active = false;
    recordable = false;
    switch (type) {
    case COLLECT:
        makeCollect();
        break;
    case KILL:
        // Without a subject the quest keeps an empty label and number 0.
        if (subject) makeKill(*subject);
        break;
    case MACGUFFIN:
        name = AMULET_LABEL;
        break;
    case ASCEND:
        name = "ascend";
        break;
    default:
        break;
    }
}

void QuestMenuOption::makeCollect() {
    // Without a game the quest asks for the minimum of 3 gems.
    num = 3 + (game ? game->random.rangeInt(3) : 0);
    name = collectLabel(num);
    const int level = game && game->map ? game->map->level : 0;
    // Pays a fifteenth of the level's experience: 300 would give 20.
    xpReward = Content::getLevelXp(level) * XP_REWARD;
}

void QuestMenuOption::makeKill(const Character& victim) {
    name = killLabel(victim);
    num = victim.characterNum;
    xpReward = victim.xpReward;
}

std::string QuestMenuOption::collectLabel(int num) {
    return "collect " + std::to_string(num) + " gems";
}

std::string QuestMenuOption::killLabel(const Character& victim) {
    return "kill " + victim.nameToString();
}

void QuestMenuOption::collect() {
    // Stops at 0, the value at which questCheck() takes the quest as complete.
    num = num > 0 ? num - 1 : 0;
    name = collectLabel(num);
}

std::shared_ptr<QuestMenuOption> QuestMenuOption::fromXML(const Amf3Value& xml) {
    pugi::xml_node q = xml.xml();
    if (!q || std::string(q.name()) != "quest") return nullptr;
    const int type = wholeOrZero(q.attribute("type"));
    // An unreadable type was read as 0, which lies below COLLECT and is refused here.
    if (type < COLLECT || type > ASCEND) return nullptr;
    // Type 0 keeps the constructor from drawing a new random gem count.
    auto quest = std::make_shared<QuestMenuOption>(0, q.attribute("commissioner").value());
    quest->name = q.attribute("name").value();
    quest->type = type;
    quest->num = wholeOrZero(q.attribute("num"));
    quest->xpReward = rewardOrZero(q.attribute("xpReward"));
    return quest;
}

Amf3Value QuestMenuOption::toXML() const {
    pugi::xml_document doc;
    pugi::xml_node q = doc.append_child("quest");
    q.append_attribute("name") = name.c_str();
    q.append_attribute("type") = type;
    q.append_attribute("num") = num;
    q.append_attribute("commissioner") = commissioner.c_str();
    q.append_attribute("xpReward") = xpReward;
    return Amf3Value::fromXml(q);
}
