// Character operations whose behaviour is not built yet; until their own files arrive they do
// nothing, so callers link.
#include "engine/Character.h"
