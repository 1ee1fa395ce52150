#ifndef PELUNE_CORE_CINITSTEPS_H
#define PELUNE_CORE_CINITSTEPS_H

#include <vector>

#include "core/SAllocator.h"
#include "core/Types.h"

namespace pelune
{

//! An ordered list of set-up/tear-down steps with a counted init/exit.
class CInitSteps
{
public:
	//! true sets up, false tears down.
	typedef void (*Step)(bool);
	typedef std::vector<Step, core::SAllocator<Step> > StepList;
	//! Told about each step just before it runs (index in registration order from 0).
	typedef void (*Listener)(s32 index, const char* name, bool setUp);

	CInitSteps() : Count(0), OnStep(nullptr) {}

	//! The name is for listeners only; it must outlive the list (a literal).
	s32 registerStep(Step step, const char* name = nullptr);
	bool init();
	//! An exit() without a matching init() changes nothing, logs a warning and returns false.
	bool exit();

	const StepList& getSteps() const { return Steps; }
	s32 getCount() const { return Count; }
	void setListener(Listener listener) { OnStep = listener; }

private:
	void run(std::size_t index, bool setUp) const;

	StepList Steps;
	std::vector<const char*, core::SAllocator<const char*> > Names;
	s32 Count;
	Listener OnStep;
};

} // namespace pelune

#endif
