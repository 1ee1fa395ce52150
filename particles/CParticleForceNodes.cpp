/*
 * Loads the parameters of gravity, wind and deflector forces from their database records and
 * exchanges them with attribute lists. Each constructor views the record's parameter data through
 * a matching block struct and copies it into Parameters. Later, serializeAttributes writes those
 * values by name and deserializeAttributes replaces them, both after the ISceneNode part.
 */
#include "particles/CParticleForceNodes.h"

#include "collada/resource/CColladaDatabase.h"
#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

namespace
{

// The record's data is read in place through this struct, so the order and size of its fields are
// the data layout and must not change.
struct SGravityBlock
{
	f32 Strength;
	f32 Decay;
	s32 Type;
};

// Type sits third, before the turbulence values, so the fields can't be regrouped to follow the
// attribute order.
struct SWindBlock
{
	f32 Strength;
	f32 Decay;
	s32 Type;
	f32 Turbulence;
	f32 Frequency;
	f32 Scale;
};

// The values stand in the order of DeflectorNames: index 3 is friction in both.
struct SDeflectorBlock
{
	f32 Values[7];
};

// Gives null for a missing record or one without parameters, and the constructors then leave
// Parameters as the base set it up. B must be the block of the force's own kind, since the offset
// carries no type.
template <class B>
const B* forceBlock(const CColladaDatabase& database, const SForce* force)
{
	return force && !force->Params.isNull() ? database.get(core::ROffset<B>{force->Params.Value}) : nullptr;
}

//! The value of name, or 0 when the list lacks it.
f32 forceFloat(io::IAttributes* in, const char* name)
{
	return in->existsAttribute(name) ? in->getFloat(name) : 0.0f;
}

} // namespace

// --- gravity ---

CGravityForceNode::CGravityForceNode(const CColladaDatabase& database, const SForce* force)
	: TForceSceneNode(database, force)
{
	if (const SGravityBlock* b = forceBlock<SGravityBlock>(database, force))
	{
		Parameters.strength = b->Strength;
		Parameters.decay = b->Decay;
		Parameters.type = b->Type;
	}
}

CGravityForceSceneNode* CGravityForceNode::create(const CColladaDatabase& database, const SForce* force)
{
	// The null test is made here because the constructor accepts a null record and would still
	// build a node.
	return force ? new CGravityForceNode(database, force) : nullptr;
}

void CGravityForceNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// The base runs before the null check, so it is called even when out is null.
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addFloat("decay", Parameters.decay);
	out->addFloat("strength", Parameters.strength);
	out->addInt("type", Parameters.type);
}

void CGravityForceNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	// A name the list lacks stores 0 and does not keep the value loaded from the record. A partial
	// list therefore resets whatever it omits.
	Parameters.decay = forceFloat(in, "decay");
	Parameters.strength = forceFloat(in, "strength");
}

// --- wind ---

CWindForceNode::CWindForceNode(const CColladaDatabase& database, const SForce* force)
	: TForceSceneNode(database, force)
{
	if (const SWindBlock* b = forceBlock<SWindBlock>(database, force))
	{
		Parameters.strength = b->Strength;
		Parameters.decay = b->Decay;
		Parameters.turbulence = b->Turbulence;
		Parameters.frequency = b->Frequency;
		Parameters.scale = b->Scale;
		// The type comes from the record alone; neither attribute method below touches it.
		Parameters.type = b->Type;
	}
}

CWindForceSceneNode* CWindForceNode::create(const CColladaDatabase& database, const SForce* force)
{
	return force ? new CWindForceNode(database, force) : nullptr;
}

void CWindForceNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addFloat("strength", Parameters.strength);
	out->addFloat("decay", Parameters.decay);
	out->addFloat("turbulence", Parameters.turbulence);
	out->addFloat("frequency", Parameters.frequency);
	out->addFloat("scale", Parameters.scale);
}

void CWindForceNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	// The same rule as for gravity: all five floats are overwritten, with 0 for an absent name.
	Parameters.strength = forceFloat(in, "strength");
	Parameters.decay = forceFloat(in, "decay");
	Parameters.turbulence = forceFloat(in, "turbulence");
	Parameters.frequency = forceFloat(in, "frequency");
	Parameters.scale = forceFloat(in, "scale");
}

// --- deflector ---

CDeflectorForceNode::CDeflectorForceNode(const CColladaDatabase& database, const SForce* force)
	: TForceSceneNode(database, force)
{
	if (const SDeflectorBlock* b = forceBlock<SDeflectorBlock>(database, force))
	{
		// Copied one by one, so the order of the fields in Parameters need not match the block.
		Parameters.bounce = b->Values[0];
		Parameters.variation = b->Values[1];
		Parameters.chaos = b->Values[2];
		Parameters.friction = b->Values[3];
		Parameters.inheritVelocity = b->Values[4];
		Parameters.width = b->Values[5];
		Parameters.length = b->Values[6];
	}
}

CDeflectorForceSceneNode* CDeflectorForceNode::create(const CColladaDatabase& database, const SForce* force)
{
	return force ? new CDeflectorForceNode(database, force) : nullptr;
}

namespace
{
// Shared by writing and reading, which keeps the names of both directions the same. The arrays v
// in the two methods below must list the parameters in this order.
const char* const DeflectorNames[7] = {"bounce", "variation", "chaos", "friction", "inheritVelocity", "width", "length"};
} // namespace

void CDeflectorForceNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	const f32 v[7] = {Parameters.bounce, Parameters.variation, Parameters.chaos, Parameters.friction,
		Parameters.inheritVelocity, Parameters.width, Parameters.length};
	for (int i = 0; i < 7; ++i)
		out->addFloat(DeflectorNames[i], v[i]);
}

void CDeflectorForceNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	// Pointers, so that the loop can store into Parameters: i = 5 reads "width" into
	// Parameters.width.
	f32* v[7] = {&Parameters.bounce, &Parameters.variation, &Parameters.chaos, &Parameters.friction,
		&Parameters.inheritVelocity, &Parameters.width, &Parameters.length};
	for (int i = 0; i < 7; ++i)
		*v[i] = forceFloat(in, DeflectorNames[i]);
}

} // namespace particle_system
} // namespace collada
} // namespace pelune
