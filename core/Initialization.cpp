#include "core/Initialization.h"

#include "core/ProcessBuffer.h"
#include "core/SSharedString.h"

namespace pelune
{
namespace
{

CInitSteps& steps()
{
	static CInitSteps list;
	return list;
}

// Linking this file links the core's own steps too; each registers itself at most once.
const bool CoreStepsRegistered =
	(core::detail::registerSharedStringHeapInit(), core::detail::registerProcessBufferHeapInit(), true);

} // namespace

const CInitSteps::StepList& getInitializationSteps() { return steps().getSteps(); }
s32 registerInitStep(CInitSteps::Step step, const char* name) { return steps().registerStep(step, name); }
void setInitStepListener(CInitSteps::Listener listener) { steps().setListener(listener); }
bool init() { return steps().init(); }
bool exit() { return steps().exit(); }

s32 getInitializationCount() { return steps().getCount(); }

} // namespace pelune
