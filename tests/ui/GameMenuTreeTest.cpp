// The whole command tree against its committed listing, so that a changed label, place,
// availability, context, landing step, recordability or help text is a deliberate change.
// Regenerate: VESSAMINE_REGEN_GOLDEN=1 build/release/tests/test_ui --gtest_filter='GameMenuTree*'
#include <set>
#include <string>
#include <vector>

#include "UiGameFixture.h"
#include "level/GoldenHash.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string labelOf(const MenuOption& option) {
    const auto* toggle = dynamic_cast<const ToggleMenuOption*>(&option);
    if (!toggle) return "\"" + option.name + "\"";
    std::string out;
    for (const auto& name : toggle->names)
        out += (out.empty() ? "\"" : " / \"") + name + "\"";
    return out;
}

// Depth first; a list reached a second time is named, not listed again.
class TreeDump {
  public:
    std::vector<std::string> lines;

    void list(const std::shared_ptr<MenuList>& l, const std::string& indent) {
        seen.insert(l.get());
        for (size_t i = 0; i < l->options.size(); ++i) {
            const MenuOption& o = *l->options[i];
            // The seed entry shows the run's seed, which is no part of the tree.
            const bool seed = dynamic_cast<const MenuInputList*>(l.get());
            std::string line = indent + std::to_string(i) + " " + (seed ? "(seed)" : labelOf(o)) +
                               (o.active ? " on" : " off") + " step " +
                               std::to_string(o.selectionStep) +
                               (o.recordable ? "" : " unrecordable");
            if (!o.context.empty()) line += " context \"" + o.context + "\"";
            if (!o.help.empty()) line += " help \"" + escaped(o.help) + "\"";
            if (o.target && seen.count(o.target.get())) line += " -> (listed)";
            lines.push_back(line);
            if (o.target && !seen.count(o.target.get())) list(o.target, indent + "  ");
        }
    }

  private:
    std::set<const MenuList*> seen;
};

// The key changer is one list for every menu of the process, and its caption names the key
// last previewed; the listing starts from a new one, as the game does.
class GameMenuTree : public UiGameFixture {
  protected:
    void configure() override { Menu::keyChanger.reset(); }
};

} // namespace

TEST_F(GameMenuTree, MatchesItsListing) {
    auto& menu = *game->gameMenu;
    menu.addDebugOption();
    TreeDump dump;
    dump.list(menu.trunk, "");
    compareWithFixture(std::string(VESSAMINE_TEST_DATA) + "/game_menu_tree.txt",
                       "# The command tree: position, label(s), availability, landing step,\n"
                       "# recordability, context and help; nested lists indented.\n",
                       dump.lines);
}

TEST_F(GameMenuTree, TheFieldsOtherCodeSwitchesAreTheTreesOwnEntries) {
    auto& m = *game->gameMenu;
    EXPECT_EQ(m.trunk->options[0], m.actionsOption);
    EXPECT_EQ(m.trunk->options[1], m.inventoryOption);
    EXPECT_EQ(m.trunk->options[1]->target, m.inventoryList);
    EXPECT_EQ(m.actionsList->options[1], m.summonOption);
    EXPECT_EQ(m.actionsList->options[3], m.missileOption);
    EXPECT_EQ(m.actionsList->options[4], m.jumpOption);
    EXPECT_EQ(m.multiplayerList->options[0], m.onOffOption);
    EXPECT_EQ(m.multiplayerList->options[1], m.minionMissileOption);
    EXPECT_EQ(m.multiplayerList->options[2], m.minionJumpOption);
    EXPECT_EQ(m.recordGifList->options[0], m.onOffOption);
    EXPECT_EQ(m.optionsList->options[2], m.saveSettingsOption);
    EXPECT_EQ(m.optionsList->options[9], m.changeKeysOption);
    EXPECT_EQ(m.optionsList->options[10], m.hotKeyOption);
    EXPECT_EQ(m.optionsList->options[11]->target->options[1]->target, m.seedInputList);
    EXPECT_EQ(m.inventoryList->runeActionList->options[2], m.inventoryList->throwRuneOption);
    EXPECT_EQ(m.inventoryList->autoSortOption->target, m.onOffList);
    EXPECT_EQ(m.changeRaceList->options.size(), 23u);
    EXPECT_EQ(m.selectMusicList->options.size(), 8u);
    EXPECT_EQ(m.menuMoveList->selection, Menu::speed() - 1);
    // Every hot-key slot leads back into the trunk, to record from it.
    ASSERT_EQ(m.hotKeyList->options.size(), 10u);
    for (const auto& slot : m.hotKeyList->options) {
        EXPECT_TRUE(slot->hotKeyOption);
        EXPECT_EQ(slot->target, m.trunk);
    }
    EXPECT_EQ(m.hotKeyList->options[0]->name, "hot key:" + Key::keyString(Key::custom[5]));
}
