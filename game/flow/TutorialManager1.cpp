#include "game/flow/TutorialManager1.h"
