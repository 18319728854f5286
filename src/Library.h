#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/ClipPool.h"

class AssetLibrary;
class Bitmap;
class DisplayObject;

// The registry of the game's pictures: bitmap handles and the clip tables by which an
// item or a race finds the clip that draws it. Every lookup makes a new object, but for
// shots' and characters' clips, which are pooled.
class Library {
  public:
    // The clip class of items drawn by code rather than by a clip of their own.
    static inline const std::string GENERIC = "ItemClip";
    // A worn face draws nothing itself: an empty container.
    static inline const std::string EMPTY = "";

    static const std::vector<std::string> WEAPON_GFX_CLASSES;
    static const std::vector<std::string> ARMOUR_GFX_CLASSES;
    static const std::vector<std::string> CHARACTER_GFX_CLASSES;
    static const std::vector<std::string> CHARACTER_HEAD_GFX_CLASSES;
    static inline const std::string HEART_GFX = "HeartMC";
    static inline const std::string RUNE_GFX = "RuneMC";
    static inline const std::string QUEST_GEM_GFX = "QuestGemMC";
    static inline const std::string KEY_GFX = "KeyMC";

    // The class a lookup makes, for an item id and type.
    static std::string itemGfxClass(int name, int type);

    // The drawn assets, loaded once per process from the asset folder.
    static std::shared_ptr<AssetLibrary> sharedAssets();
    std::shared_ptr<AssetLibrary> assets;

    Library();

    // A new clip of a class by name (the marked placeholder while it is not drawn).
    std::shared_ptr<DisplayObject> newClip(const std::string& className) const;
    // A clip of a class that play makes over and over (shots): a free one from the pool once
    // there is one, looking as a new one would.
    std::shared_ptr<DisplayObject> takeClip(const std::string& className);
    // A new bitmap of a picture handle (BannerB, BackB1 ...), or null when missing.
    std::shared_ptr<Bitmap> newBitmap(const std::string& handle) const;

    std::shared_ptr<DisplayObject> getItemGfx(int name, int type, int curseState = 0);
    // A character's clip: one a character left behind, looking as a new one would, when one
    // is free.
    std::shared_ptr<DisplayObject> getCharacterGfx(int n);
    std::shared_ptr<DisplayObject> getCharacterHeadGfx(int n);
    // The character clips no one wears any more let go (once a level has taken its own).
    void releaseFreeCharacterClips();
    const ClipPool& characterClipPool() const { return characterClips; }

  private:
    static constexpr size_t SHOT_SPARE = 16;
    ClipPool clipPool{SHOT_SPARE};
    ClipPool characterClips;
};
