#pragma once

// The volume a channel plays at, kept beside the channel so that a fade can change it.
struct SoundTransform {
    double volume = 1;
};
