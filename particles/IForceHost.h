#ifndef PELUNE_COLLADA_IFORCEHOST_H
#define PELUNE_COLLADA_IFORCEHOST_H

namespace pelune
{
namespace collada
{
namespace particle_system
{
class CForceSceneNode;
} // namespace particle_system

//! A particle node as the force nodes bound to it see it: when a force node goes first it
//! takes its forces back; when the particle node goes first it says so.
class IForceHost
{
public:
	//! Deletes the force of that identity from the particle system.
	virtual void removeForce(const void* id) = 0;
	//! The force node is going: it binds nothing to this node any more.
	virtual void forgetForceNode(particle_system::CForceSceneNode* node) = 0;

protected:
	~IForceHost() {}
};

} // namespace collada
} // namespace pelune

#endif
