#ifndef PELUNE_PS_PFORCE_H
#define PELUNE_PS_PFORCE_H

#include "core/Types.h"
#include "particles/IParticleContext.h"

namespace pelune
{
namespace ps
{

//! A force bound to a particle system: applied to every live particle once per update, in
//! ascending priority. id is the identity under which it can be removed.
template <class P>
class PForce
{
public:
	PForce(const void* id, s32 priority) : id(id), priority(priority) {}
	virtual ~PForce() {}
	virtual void apply(P* first, P* last, IParticleContext<P>& context) = 0;

	const void* id;
	s32 priority;
};

} // namespace ps
} // namespace pelune

#endif
