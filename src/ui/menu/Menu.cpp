// The menu's model: the branch from the trunk, selection, stepping right and left, and
// where the menu lands after a leaf has run.
#include "ui/menu/Menu.h"

#include <algorithm>

#include "Game.h"
#include "ui/TextBox.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuInfo.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

Game* Menu::game = nullptr;
int Menu::moveDelay = 4;

int Menu::clampMoveDelay(int value) {
    return std::clamp(value, MOVE_DELAY_MIN, MOVE_DELAY_MAX);
}

bool Menu::enterable(const MenuOption& option) const {
    return isRecording() ? option.recordable : option.active;
}

std::shared_ptr<MenuOption> Menu::selectedOption() const {
    if (!currentMenuList || currentMenuList->options.empty()) return nullptr;
    return currentMenuList->options[size_t(selection)];
}

std::shared_ptr<MenuOption> Menu::leadingOption() const {
    if (branch.size() < 2) return nullptr;
    const auto& list = *branch[branch.size() - 2];
    if (list.options.empty()) return nullptr;
    return list.options[size_t(std::min(list.selection, int(list.options.size()) - 1))];
}

void Menu::select(int n) {
    if (!currentMenuList) return;
    // A list may have shrunk under the menu without its selection being fixed.
    currentMenuList->selection = n;
    currentMenuList->clampSelection();
    selection = currentMenuList->selection;
    auto option = selectedOption();
    nextMenuList = option ? option->target : nullptr;
    if (active) renderMenu();
    if (!hideChangeSelection) changeSelection();
}

void Menu::update() {
    if (!currentMenuList) return;
    if (emptiedList()) {
        setTrunk(branch[0]);
        return;
    }
    select(currentMenuList->selection);
}

// A list beyond the trunk that has lost all its entries (a page never had any).
bool Menu::emptiedList() const {
    return branch.size() > 1 && currentMenuList->options.empty() &&
           !dynamic_cast<const MenuInfo*>(currentMenuList.get());
}

bool Menu::listInBranch(const std::shared_ptr<MenuList>& list) const {
    return std::find(branch.begin(), branch.end(), list) != branch.end();
}

void Menu::stepRight() {
    auto option = selectedOption();
    if (!option || !enterable(*option)) return;
    if (!option->target) {
        executeLeaf();
        return;
    }
    if (isRecording())
        hotKeyMapRecord->push(option, selection);
    else if (option->hotKeyOption)
        startRecording(selection);
    branch.push_back(option->target);
    previousMenuList = currentMenuList;
    currentMenuList = option->target;
    if (currentMenuList == keyChanger) keyLock = true;
    if (auto input = std::dynamic_pointer_cast<MenuInputList>(currentMenuList)) input->begin();
    // Entering a list that is empty already is allowed; only one emptied under the menu
    // sends it home.
    select(currentMenuList->selection);
}

void Menu::executeLeaf() {
    dirStack.clear();
    if (isRecording()) {
        hotKeyMapRecord->push(selectedOption(), selection);
        bindRecording();
        returnToTrunkAfterRecording();
        return;
    }
    executeSelection();
    // The hook may have moved the menu: the step is read where it stands now.
    auto landing = selectedOption();
    landAfter(landing ? landing->selectionStep : MenuOption::TRUNK);
}

void Menu::landAfter(int selectionStep) {
    if (branch.empty()) return;
    if (selectionStep == MenuOption::TRUNK) {
        setTrunk(branch[0]);
    } else if (selectionStep == MenuOption::EXIT_MENU) {
        setTrunk(branch[0]);
        if (game && game->state == Game::MENU) game->pauseGame();
    } else if (branchHasEmptyList()) {
        setTrunk(branch[0]);
    } else {
        for (int i = 0; i < selectionStep; ++i)
            stepLeft();
        stepRight();
    }
}

bool Menu::branchHasEmptyList() const {
    for (const auto& list : branch)
        if (list->options.empty()) return true;
    return false;
}

// The leaf is bound, not run: the menu goes home quietly.
void Menu::returnToTrunkAfterRecording() {
    hideChangeSelection = true;
    while (branch.size() > 1)
        stepLeft();
    hideChangeSelection = false;
}

void Menu::stepLeft() {
    if (!previousMenuList) return;
    if (isRecording()) {
        hotKeyMapRecord->pop();
        // Out of the trunk the recording began in, with nothing recorded: bound to nothing.
        if (hotKeyMapRecord->length < 0) hotKeyMapRecord = nullptr;
    }
    branch.pop_back();
    nextMenuList = currentMenuList;
    currentMenuList = previousMenuList;
    previousMenuList = branch.size() > 1 ? branch[branch.size() - 2] : nullptr;
    update();
}

void Menu::setTrunk(const std::shared_ptr<MenuList>& list) {
    currentMenuList = list;
    previousMenuList = nullptr;
    branch.assign(1, list);
    moveReset = speed();
    keysHeldCount = KEYS_HELD_DELAY;
    keyLock = true;
    update();
}

void Menu::activate() {
    active = true;
    update();
    help->y = -help->height;
    alpha = 0;
    renderMenu();
    visible = true;
}

void Menu::deactivate() {
    active = false;
    visible = false;
}
