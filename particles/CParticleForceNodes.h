/*
 * Declares the concrete gravity, wind and deflector nodes. Each one hands TForceSceneNode its
 * scene node base, parameter struct, force class and a number, and adds only the loading of its
 * parameters from a record and their exchange with attribute lists. Code that builds nodes from
 * records can use the create functions, which return the base type.
 */
#ifndef PELUNE_COLLADA_CPARTICLEFORCENODES_H
#define PELUNE_COLLADA_CPARTICLEFORCENODES_H

#include "collada/resource/CDeflectorForceSceneNode.h"
#include "collada/resource/CGravityForceSceneNode.h"
#include "collada/resource/CWindForceSceneNode.h"
#include "particles/PDeflector.h"
#include "particles/PGravity.h"
#include "particles/PWind.h"
#include "particles/SForceParams.h"
#include "particles/TForceSceneNode.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

//! Gravity: "decay", "strength" and "type" (written; "type" is not read back).
class CGravityForceNode
	: public TForceSceneNode<CGravityForceSceneNode, ps::SGravityForceParams, ps::PGravity, 0>
{
public:
	// Copies the values out of the record's data, so later attribute changes leave the record
	// alone.
	CGravityForceNode(const CColladaDatabase& database, const SForce* force);
	// Null when force is null; a record without parameters still gives a node.
	static CGravityForceSceneNode* create(const CColladaDatabase& database, const SForce* force);
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// A null list reaches the base part only and leaves the parameters unchanged.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};

//! Wind: "strength", "decay", "turbulence", "frequency" and "scale".
class CWindForceNode : public TForceSceneNode<CWindForceSceneNode, ps::SWindForceParams, ps::PWind, 0>
{
public:
	CWindForceNode(const CColladaDatabase& database, const SForce* force);
	static CWindForceSceneNode* create(const CColladaDatabase& database, const SForce* force);
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Replaces all five floats, even when the list holds just some of them.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};

//! Deflector: "bounce", "variation", "chaos", "friction", "inheritVelocity", "width" and
//! "length". Its forces run after gravity and wind.
class CDeflectorForceNode
	: public TForceSceneNode<CDeflectorForceSceneNode, ps::SDeflectorForceParams, ps::PDeflector, 1>
{
public:
	CDeflectorForceNode(const CColladaDatabase& database, const SForce* force);
	static CDeflectorForceSceneNode* create(const CColladaDatabase& database, const SForce* force);
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Reads by name, so the order of entries in the list doesn't matter.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
