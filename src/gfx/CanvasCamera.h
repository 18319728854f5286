#pragma once

// Follows the camera target over the level canvas, with screen shake. Not built yet: only
// the border it may scroll past.
class CanvasCamera {
  public:
    // Pixels the camera may scroll past each side of the level (16 on phones).
    static int INTERFACE_BORDER_SIDES;
    void main() {}
};
