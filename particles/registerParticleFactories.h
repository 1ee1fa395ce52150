#ifndef PELUNE_COLLADA_REGISTERPARTICLEFACTORIES_H
#define PELUNE_COLLADA_REGISTERPARTICLEFACTORIES_H

namespace pelune
{
namespace collada
{

//! Gives the model factory the creators of both particle families' nodes and of the force
//! nodes. The application's start-up calls it (and tests that build particle scenes);
//! calling it again changes nothing.
void registerParticleFactories();
//! Takes them back: the factory builds no particle or force nodes afterwards.
void unregisterParticleFactories();

} // namespace collada
} // namespace pelune

#endif
