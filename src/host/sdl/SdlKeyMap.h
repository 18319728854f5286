#pragma once

// Turns SDL key symbols into codes of the common desktop key-code table.
class SdlKeyMap {
  public:
    // The table's code of an SDL_Keycode, 0 for keys the table has no code for.
    static int toKeyCode(int sdlKeycode);
};
