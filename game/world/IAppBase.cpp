/*
 * Holds the one registered application pointer, unowned and null until Set.
 */
#include "game/world/IAppBase.h"

namespace
{
IAppBase* s_worldAppBase = nullptr;
}

void IAppBase::Set(IAppBase* app) { s_worldAppBase = app; }

IAppBase* IAppBase::Get() { return s_worldAppBase; }
