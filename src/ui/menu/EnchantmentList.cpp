/*
 * Rebuilds the lines shown for one item from its holy state and effects, and first decides whether
 * the options that lead to them can be chosen.
 */
#include "ui/menu/EnchantmentList.h"

#include "engine/Effect.h"
#include "engine/Item.h"
#include "ui/menu/MenuOption.h"

namespace {

std::shared_ptr<MenuOption> line(const std::string& text) {
    return std::make_shared<MenuOption>(text, nullptr, false);
}

} // namespace

void EnchantmentList::update(const Item& item) {
    const bool cursed = item.holyState == Item::CURSE_REVEALED;
    const bool blessed = item.holyState == Item::BLESSED;
    const bool listed = !item.effects.empty() || cursed || blessed;
    // The pointers are weak, so one whose option is gone is passed over.
    for (const auto& pointer : pointers)
        if (const auto option = pointer.lock()) option->active = listed;
    if (!listed) return;
    options.clear();
    if (cursed) options.push_back(line("cursed"));
    if (blessed) options.push_back(line("blessed"));
    for (const auto& e : item.effects)
        options.push_back(line(e->nameToString() + " " + std::to_string(e->level)));
    // The old cursor could lie past the end of a shorter rebuilt list.
    selection = 0;
}
