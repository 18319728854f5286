#pragma once

// Scrolls one over-long line of a text box from side to side: rests at its start,
// creeps left until its end shows, rests, runs back twice as fast, and repeats.
class TextBoxMarquee {
  public:
    static constexpr int SPEED = 1;
    static constexpr int ROCK_DELAY = 30;

    int offset = 0;    // pixels added to the line's start, 0 or negative
    int minOffset = 0; // the least offset: inner width minus line width
    int count = ROCK_DELAY;
    int dir = -1; // -1 leftward, +1 rightward

    explicit TextBoxMarquee(int minOffset) : minOffset(minOffset) {}

    void main();
};
