/*
 * Advances one line's offset by a single step per call; reaching either limit clamps it, reverses
 * it and starts ROCK_DELAY idle calls.
 */
#include "ui/TextBoxMarquee.h"

void TextBoxMarquee::main() {
    if (count > 0) {
        count--;
        return;
    }
    if (dir < 0) {
        offset -= SPEED;
        if (offset <= minOffset) {
            offset = minOffset;
            count = ROCK_DELAY;
            dir = 1;
        }
    } else {
        offset += 2 * SPEED;
        if (offset >= 0) {
            offset = 0;
            count = ROCK_DELAY;
            dir = -1;
        }
    }
}
