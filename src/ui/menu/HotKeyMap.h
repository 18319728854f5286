#pragma once

// A recorded path through the menu tree that a hot key replays.
class HotKeyMap {
  public:
};
