#ifndef KV_APP_STARTUPHOOKS_H
#define KV_APP_STARTUPHOOKS_H

//! Registers, before anything starts, the hooks through which the lower folders reach the
//! game: one line per subsystem in StartupHooks.cpp.
void registerStartupHooks();

#endif
