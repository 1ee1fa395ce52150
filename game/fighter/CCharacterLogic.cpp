#include "game/fighter/CCharacterLogic.h"
