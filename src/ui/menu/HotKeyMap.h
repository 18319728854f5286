#pragma once

// A recorded path through the menu tree that a hot key replays. Not built yet.
class HotKeyMap {
  public:
};
