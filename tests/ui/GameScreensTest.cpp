// The title picture, focus prompt, instructions, endings and the consumed entry.
#include "UiGameFixture.h"

#include "Library.h"
#include "UserData.h"
#include "engine/Epilogue.h"
#include "engine/Minion.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"

namespace {
// Adds to the game fixture a depth-first search of a display tree for its text boxes, plus a
// setter for two saved flags. The tests put the game into a state, call one screen-building method
// directly and then read the resulting tree, so they depend on text, position and child order
// rather than on a rendered picture.
class GameScreensTest : public UiGameFixture {
  protected:
    // Every text box's text under a display object, depth first.
    static void texts(const DisplayObject& o, std::vector<std::string>& out) {
        // A box's own text is taken before its children are visited, so the result follows child
        // order from back to front. InstructionLines compares the whole vector and therefore pins
        // that order too.
        if (auto* box = dynamic_cast<const TextBox*>(&o)) out.push_back(box->text());
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& child : c->children())
                texts(*child, out);
    }
    static std::vector<std::string> texts(const DisplayObject& o) {
        std::vector<std::string> out;
        texts(o, out);
        return out;
    }
    // Returns the first box in depth-first order whose text matches exactly, or null when none
    // does. The pointer refers into the tree and does not keep the box alive.
    static const TextBox* boxWith(const DisplayObject& o, const std::string& text) {
        if (auto* box = dynamic_cast<const TextBox*>(&o))
            if (box->text() == text) return box;
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& child : c->children())
                if (auto* b = boxWith(*child, text)) return b;
        return nullptr;
    }
    // Writes both flags on every call, so a case never inherits one from the case before it. Call
    // it before building the screen under test.
    void look(bool consumed, bool ascended) {
        UserData::settings["playerConsumed"] = consumed;
        UserData::settings["ascended"] = ascended;
    }
};
} // namespace

TEST_F(GameScreensTest, TitlePictureShowsTheBannerOfTheLook) {
    // The four rows cover each combination of the flags. With both set the consumed banner is
    // expected, so consumed outranks ascended.
    struct Case {
        bool consumed, ascended;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        look(c.consumed, c.ascended);
        auto gfx = std::dynamic_pointer_cast<Sprite>(game->getTitleGfx());
        ASSERT_TRUE(gfx);
        ASSERT_EQ(gfx->numChildren(), 1);
        auto banner = std::dynamic_pointer_cast<Bitmap>(gfx->getChildAt(0));
        ASSERT_TRUE(banner);
        // At half scale the banner covers half its bitmap height on screen, which is why the next
        // check multiplies by 0.5. A bitmap 100 high would need y at 50 above the middle line.
        EXPECT_EQ(banner->scaleX, 0.5);
        // the bottom edge on the middle line
        EXPECT_EQ(banner->y + banner->bitmapData->height() * 0.5, Game::HEIGHT / 2);
        auto expected = game->library->newBitmap(c.consumed   ? "BannerFailB"
                                                 : c.ascended ? "BannerCompleteB"
                                                              : "BannerB");
        EXPECT_TRUE(banner->bitmapData->equals(*expected->bitmapData));
    }
}

TEST_F(GameScreensTest, FocusPromptLines) {
    // MOBILE picks "tap" or "click", and the flags pick the ending. The fourth row sets both flags
    // and still expects "to not play" in red, so consumed wins here as well; the plain colour is
    // expected for ascended without consumed.
    struct Case {
        bool mobile, consumed, ascended;
        const char* line;
        bool red;
    } cases[] = {
        {true, false, false, "tap to play", true},
        {false, false, false, "click to play", true},
        {true, true, false, "tap to not play", true},
        {false, true, true, "click to not play", true},
        {true, false, true, "tap to play again", false},
        {false, false, true, "click to play again", false},
    };
    for (const Case& c : cases) {
        Game::MOBILE = c.mobile;
        look(c.consumed, c.ascended);
        game->createFocusPrompt();
        const TextBox* box = boxWith(*game->focusPrompt, c.line);
        ASSERT_TRUE(box) << c.line;
        EXPECT_EQ(box->y, Game::HEIGHT / 2 + 10);
        EXPECT_EQ(box->align, "center");
        // An identity transform means the line is drawn untinted, so this one comparison covers
        // both the red and the plain rows.
        EXPECT_EQ(box->colorTransform.isIdentity(), !c.red) << c.line;
        if (c.red) {
            EXPECT_EQ(box->colorTransform.redOffset, -85);
        }
    }
}

TEST_F(GameScreensTest, ARebuiltPromptTakesThePlaceOfTheShownOne) {
    game->createFocusPrompt();
    // Holding the old prompt here keeps it alive after the game replaces its pointer, so its
    // parent can still be checked.
    auto old = game->focusPrompt;
    game->root->addChild(old);
    // A sibling above the prompt tells replacing from appending. With the old prompt at index n
    // and this sprite at n + 1, removing the prompt and appending a new one would put it at n + 1
    // instead of n.
    auto top = std::make_shared<Sprite>();
    game->root->addChild(top);
    int index = game->root->getChildIndex(old);
    look(false, true);
    game->createFocusPrompt();
    EXPECT_FALSE(old->parent());
    EXPECT_EQ(game->root->getChildIndex(game->focusPrompt), index);
}

TEST_F(GameScreensTest, InstructionLines) {
    // The two rows change both inputs together: mobile selects the swipe and button wording, while
    // first selects "to play" over "to resume" in the last line.
    struct Case {
        bool mobile, first;
        std::vector<std::string> lines;
    } cases[] = {
        {true,
         true,
         {"walk into monsters to auto-attack", "swipe up to collect and to read",
          "swipe down to exit a level", "use the menu button for items and skills",
          "press menu button to play"}},
        {false,
         false,
         {"walk into monsters to auto-attack", "press up to collect and to read",
          "press down to exit a level", "use the menu key (spc) for items and skills",
          "press menu key to resume"}},
    };
    for (const Case& c : cases) {
        Game::MOBILE = c.mobile;
        game->firstInstructions = c.first;
        // Set again for each case because initInstructions records the current state as the one to
        // return to and then switches to INSTRUCTIONS. Without this the second case would record
        // INSTRUCTIONS.
        game->state = Game::GAME;
        if (!game->instructionsHolder) game->instructionsHolder = std::make_shared<Sprite>();
        game->initInstructions();
        EXPECT_EQ(game->state, Game::INSTRUCTIONS);
        EXPECT_EQ(game->instructionsPreviousState, Game::GAME);
        ASSERT_TRUE(game->instructions);
        EXPECT_EQ(texts(*game->instructions), c.lines);
        const TextBox* press = boxWith(*game->instructions, c.lines.back());
        EXPECT_EQ(press->y, Game::HEIGHT - 14);
        EXPECT_EQ(press->x, 60);
        EXPECT_EQ(press->backgroundCol, 0xFF000000u);
        // The menu hint sits 17 above the closing line, so at HEIGHT - 31.
        EXPECT_EQ(boxWith(*game->instructions, c.lines[3])->y, Game::HEIGHT - 14 - 17);
        // The holder is reused by the next case, so it is emptied to keep the panels from piling
        // up.
        game->instructionsHolder->removeChildren();
    }
}

TEST_F(GameScreensTest, InstructionTextsSitBesideTheirMarkers) {
    game->instructionsHolder = std::make_shared<Sprite>();
    game->initInstructions();
    // The panel's first child must be the clip that carries the named markers, as the text
    // positions are measured from its points. A marker at x 40 puts the combat text at x 43.
    auto clip = std::dynamic_pointer_cast<MovieClip>(game->instructions->getChildAt(0));
    ASSERT_TRUE(clip);
    const Point* combat = clip->namedPoint("combat");
    ASSERT_TRUE(combat);
    const TextBox* box = boxWith(*game->instructions, "walk into monsters to auto-attack");
    EXPECT_EQ(box->x, combat->x + 3);
    EXPECT_EQ(box->y, combat->y);
    EXPECT_EQ(box->height, 62);
    EXPECT_EQ(box->width, 215);
}

TEST_F(GameScreensTest, LeavingTheFirstInstructionsCaptionsTheLevel) {
    // The caption is checked against the name of this level, so the map is set before the
    // instructions are cleared.
    game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    game->instructionsHolder = std::make_shared<Sprite>();
    game->firstInstructions = true;
    game->state = Game::GAME;
    game->initInstructions();
    game->clearInstructions();
    ASSERT_TRUE(game->transition);
    EXPECT_TRUE(game->transition->active);
    EXPECT_FALSE(game->transition->forceComplete);
    EXPECT_EQ(game->transition->textBox->text(), Map::getName(1, Map::MAIN_DUNGEON));
    EXPECT_FALSE(game->firstInstructions);
    // The transition is stepped by hand. The loop does not wait for it to become inactive, so the
    // return to play and the removal of the panel must both happen within ten steps.
    for (int i = 0; i < 10; i++)
        game->transition->main();
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->instructions);
    EXPECT_EQ(game->instructionsHolder->numChildren(), 0);

    // again from the menu: no caption, completes in the menu
    game->state = Game::MENU;
    // The first pass cleared firstInstructions, so this one takes the path without a caption, and
    // it records MENU as the state to go back to.
    game->initInstructions();
    game->clearInstructions();
    EXPECT_TRUE(game->transition->forceComplete);
    EXPECT_FALSE(game->transition->textBox->visible);
    // Here the transition is run to its end, so it must become inactive through its own steps or
    // the loop does not finish.
    while (game->transition->active)
        game->transition->main();
    EXPECT_EQ(game->state, Game::MENU);
}

TEST_F(GameScreensTest, EndingsFollowTheRun) {
    // The husband flag alone is not enough: the second row sets it but has no minion, and expects
    // the NO_HUSBAND ending. The third has a minion without the flag and ends EMPTY_HANDED.
    struct Case {
        bool husband, minion;
        const char* event;
        int type;
    } cases[] = {{true, true, "husband epilogue", Epilogue::HUSBAND},
                 {true, false, "no husband epilogue", Epilogue::NO_HUSBAND},
                 {false, true, "empty handed epilogue", Epilogue::EMPTY_HANDED}};
    for (const Case& c : cases) {
        UserData::gameState["husband"] = c.husband;
        game->minion = c.minion ? std::make_shared<Minion>() : nullptr;
        // Put back to GAME so that the EPILOGUE state left by the previous case cannot satisfy the
        // check below.
        game->state = Game::GAME;
        game->epilogueInit();
        EXPECT_EQ(game->state, Game::EPILOGUE);
        ASSERT_GE(game->lastTrackEvent.size(), 3u);
        EXPECT_EQ(game->lastTrackEvent[2], c.event);
        EXPECT_EQ(game->lastTrackEvent[3], "");
        ASSERT_TRUE(game->epilogue);
        EXPECT_EQ(game->epilogue->type, c.type);
    }
}

TEST_F(GameScreensTest, ConsumedEntryHidesTheHud) {
    // The bars and the key item sprite are created here so that the call has real objects to hide.
    game->playerHealthBar = std::make_shared<ProgressBar>(0, 0, 27, 17);
    game->enemyHealthBar = std::make_shared<ProgressBar>(0, 0, 27, 17);
    game->keyItemStatus = std::make_shared<Sprite>();
    // The entry is expected to hide these pieces without changing the game state, whatever state
    // the fixture started in.
    int before = game->state;
    game->consumedPlayerInit();
    EXPECT_FALSE(game->playerHealthBar->visible);
    EXPECT_FALSE(game->enemyHealthBar->visible);
    EXPECT_FALSE(game->keyItemStatus->visible);
    EXPECT_EQ(game->state, before);
}
