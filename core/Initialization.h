#ifndef PELUNE_CORE_INITIALIZATION_H
#define PELUNE_CORE_INITIALIZATION_H

#include "core/CInitSteps.h"

namespace pelune
{

// Process-wide start-up steps. Static initialisers register them; the first device's
// construction runs them (init) and the last device's destruction tears them down in reverse (exit).

//! The registered steps, in registration order.
const CInitSteps::StepList& getInitializationSteps();

//! Appends a step; returns the number of steps now registered. The optional name (a
//! literal) is what listeners see.
s32 registerInitStep(CInitSteps::Step step, const char* name = nullptr);

//! Installs a function told about each step as init()/exit() run it (null removes it).
void setInitStepListener(CInitSteps::Listener listener);

//! Runs every step with true on the first call; true only for that call.
bool init();

//! Ends one init(); the last one runs the steps with false, last registered first.
//! Returns true when no init() is outstanding any more.
bool exit();

//! The number of outstanding init() calls (never negative).
s32 getInitializationCount();

} // namespace pelune

#endif
