/*
 * Cross-casts the registered application to the actors' interface; a null application stays null.
 */
#include "game/actors/IActorAppBase.h"

#include "game/world/IAppBase.h"

IActorAppBase* IActorAppBase::Get() { return dynamic_cast<IActorAppBase*>(IAppBase::Get()); }
