#pragma once
// A player who knows the controls but not the game: every so often a new thing to do, drawn
// from the seed. She walks and climbs by holding a direction, taps the menu key, the arrows
// and the hot keys (which work the command menu, its dialogs and the title), swipes across
// the screen, and taps the touch buttons or anywhere else. Only what a player can do: no
// quit from the window, no debug key.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "Game.h"
#include "engine/Portal.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/DisplayObject.h"
#include "runtime/Rectangle.h"
#include "runtime/Stage.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MissileButton.h"

class SoakPlayer {
  public:
    SoakPlayer(HeadlessHost& host, uint32_t seed) : host(host), random(seed) {}

    // Input for the coming frame, pushed to the host before the frame runs.
    void act(const Game& game) {
        ++frame_;
        while (!later_.empty() && later_.front().first <= frame_) {
            host.push(later_.front().second);
            later_.pop_front();
        }
        if (seeking_ > 0) {
            seek(game);
            return;
        }
        if (--wait_ > 0 || !later_.empty()) return;
        releaseHeld();
        const int pick = roll(100);
        if (pick < 12)
            seeking_ = 150 + roll(600);
        else if (pick < 44)
            walk();
        else if (pick < 72)
            tapKey();
        else if (pick < 82)
            swipe();
        else if (pick < 94)
            touch(game);
        else
            wait_ = 1 + roll(20);
    }

  private:
    HeadlessHost& host;
    std::mt19937 random;
    int wait_ = 0;
    int held_ = 0;
    long long finger_ = 1;
    int frame_ = 0;
    // Events of a gesture still to come, by the frame they are due.
    std::deque<std::pair<int, HostEvent>> later_;

    void after(int frames, const HostEvent& e) { later_.push_back({frame_ + frames, e}); }

    // Frames left of heading for the nearest way out, and how it goes.
    int seeking_ = 0;
    int lastX_ = -1, stuck_ = 0, detour_ = 0, detourKey_ = 0;

    void hold(int code) {
        if (code == held_) return;
        releaseHeld();
        if (code) host.keyDown(code);
        held_ = code;
    }

    // Toward the nearest portal or stairs as she sees them: along the floor, up or down where
    // the way sideways is blocked, and on arrival up and down by turns, accepting what asks.
    void seek(const Game& game) {
        --seeking_;
        const Entity* way = nullptr;
        if (game.state == Game::GAME && game.player)
            for (const auto& p : game.portals)
                if (!way ||
                    std::abs(p->mapX - game.player->mapX) + std::abs(p->mapY - game.player->mapY) <
                        std::abs(way->mapX - game.player->mapX) +
                            std::abs(way->mapY - game.player->mapY))
                    way = p.get();
        if (!way) {
            hold(0);
            if (Game::dialog && roll(10) == 0) host.keyDown(Key::RIGHT), held_ = Key::RIGHT;
            return;
        }
        const int x = game.player->mapX, dx = way->mapX - x, dy = way->mapY - game.player->mapY;
        stuck_ = x == lastX_ ? stuck_ + 1 : 0;
        lastX_ = x;
        if (detour_ > 0) {
            --detour_;
            hold(detourKey_);
        } else if (stuck_ > 20) {
            stuck_ = 0;
            detour_ = 10 + roll(30);
            detourKey_ =
                std::vector<int>{Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT}[size_t(roll(4))];
        } else if (dx != 0) {
            hold(dx < 0 ? Key::LEFT : Key::RIGHT);
        } else {
            // Over it: a press of up or down asks to leave; the right arrow says yes.
            hold(0);
            const int code =
                Game::dialog ? Key::RIGHT : (dy < 0 || frame_ % 40 < 20 ? Key::UP : Key::DOWN);
            host.keyDown(code);
            held_ = code;
        }
    }

    int roll(int n) { return int(random() % uint32_t(n)); }
    static int slot(int i) {
        return i < int(Key::custom.size()) ? Key::custom[size_t(i)] : Key::defaultKeys()[size_t(i)];
    }

    void releaseHeld() {
        if (held_) host.keyUp(held_);
        held_ = 0;
    }

    // A direction held for a while, mostly sideways, by the arrows or the table's keys.
    void walk() {
        static const int ways[] = {Game::LEFT_KEY,  Game::RIGHT_KEY, Game::LEFT_KEY,
                                   Game::RIGHT_KEY, Game::UP_KEY,    Game::DOWN_KEY};
        static const int arrows[] = {Key::LEFT,  Key::RIGHT, Key::LEFT,
                                     Key::RIGHT, Key::UP,    Key::DOWN};
        const int way = roll(6);
        held_ = roll(2) ? slot(ways[way]) : arrows[way];
        host.keyDown(held_);
        wait_ = 1 + roll(40);
    }

    // One press: the menu key, the arrows that move through menus and answer dialogs, a hot
    // key, or the keys a text entry takes.
    void tapKey() {
        const int pick = roll(20);
        int code;
        if (pick < 4)
            code = slot(Game::MENU_KEY);
        else if (pick < 14)
            code = std::vector<int>{Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT}[size_t(roll(4))];
        else if (pick < 18)
            code = slot(Game::MENU_KEY + 1 + roll(Key::SLOT_TOTAL - Game::MENU_KEY - 1));
        else if (pick < 19)
            code = Key::NUMBER_0 + roll(10);
        else
            code = std::vector<int>{Key::ENTER, Key::ESCAPE, Key::SPACE}[size_t(roll(3))];
        host.keyDown(code);
        held_ = code;
        wait_ = 1 + roll(4);
    }

    // A finger or the mouse drawn across the screen over a few frames.
    void swipe() {
        double x = roll(Host::WIDTH), y = roll(Host::HEIGHT);
        const double dx = roll(81) - 40, dy = roll(81) - 40;
        const int steps = 2 + roll(5);
        const bool mouse = roll(2);
        const long long id = finger_++;
        if (mouse)
            host.pointerDown(x, y);
        else
            host.touchBegin(id, x, y);
        for (int i = 1; i <= steps; ++i) {
            x += dx / steps;
            y += dy / steps;
            after(i, mouse ? HostEvent::pointer(HostEvent::POINTER_MOVE, x, y)
                           : HostEvent::touch(HostEvent::TOUCH_MOVE, id, x, y));
        }
        after(steps + 1, mouse ? HostEvent::pointer(HostEvent::POINTER_UP, x, y)
                               : HostEvent::touch(HostEvent::TOUCH_END, id, x, y));
    }

    // A tap on one of the touch buttons when they are shown, else anywhere.
    void touch(const Game& game) {
        std::vector<const DisplayObject*> buttons;
        for (const DisplayObject* b : {static_cast<const DisplayObject*>(game.menuButton.get()),
                                       static_cast<const DisplayObject*>(game.missileButton.get()),
                                       static_cast<const DisplayObject*>(game.searchButton.get()),
                                       static_cast<const DisplayObject*>(game.disarmButton.get())})
            if (b && b->visible && b->stage()) buttons.push_back(b);
        double x = roll(Host::WIDTH), y = roll(Host::HEIGHT);
        if (!buttons.empty() && roll(3) > 0) {
            const DisplayObject& b = *buttons[size_t(roll(int(buttons.size())))];
            const Rectangle r = b.getBounds(b.stage());
            x = r.x + r.width / 2;
            y = r.y + r.height / 2;
        }
        const long long id = finger_++;
        host.touchBegin(id, x, y);
        after(1 + roll(6), HostEvent::touch(HostEvent::TOUCH_END, id, x, y));
    }
};
