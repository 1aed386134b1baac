// Not built yet.
#include "authoring/writers/game_writers.h"
