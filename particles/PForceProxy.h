#ifndef PELUNE_PS_PFORCEPROXY_H
#define PELUNE_PS_PFORCEPROXY_H

#include "particles/PForce.h"

namespace pelune
{
namespace ps
{

//! A force that carries out the formula of its policy F (PGravity, PWind or PDeflector).
template <class P, class F>
class PForceProxy : public PForce<P>
{
public:
	PForceProxy(const void* id, s32 priority, const F& policy) : PForce<P>(id, priority), policy(policy) {}
	void apply(P* first, P* last, IParticleContext<P>& context) override { policy.apply(first, last, context); }

	F policy;
};

} // namespace ps
} // namespace pelune

#endif
