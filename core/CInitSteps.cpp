/*
 * Runs the steps in order on the first init() and in reverse on the exit() that returns the count
 * to zero.
 */
#include "core/CInitSteps.h"

#include "core/os.h"

namespace pelune
{

s32 CInitSteps::registerStep(Step step, const char* name)
{
	Steps.push_back(step);
	Names.push_back(name);
	return static_cast<s32>(Steps.size());
}

void CInitSteps::run(std::size_t index, bool setUp) const
{
	if (OnStep)
		OnStep(static_cast<s32>(index), Names[index], setUp);
	Steps[index](setUp);
}

bool CInitSteps::init()
{
	const bool first = Count == 0;
	if (first)
		for (std::size_t i = 0; i < Steps.size(); ++i)
			run(i, true);
	++Count;
	return first;
}

bool CInitSteps::exit()
{
	if (Count == 0)
	{
		os::Printer::log("Engine exit without a matching init ignored", ELL_WARNING);
		return false;
	}
	if (--Count != 0)
		return false;
	// Testing before decrementing keeps the unsigned index in range: three steps run as 2, 1, 0,
	// and an empty list runs none.
	for (std::size_t i = Steps.size(); i-- > 0;)
		run(i, false);
	return true;
}

} // namespace pelune
