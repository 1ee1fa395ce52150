#ifndef KV_APP_SINGLETON_H
#define KV_APP_SINGLETON_H

// The game's managers share one singleton template from the data layer up.
#include "game/data/Singleton.h"

#endif
