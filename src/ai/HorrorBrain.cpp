#include "ai/HorrorBrain.h"

int HorrorBrain::horrorVoiceCount = 0;
