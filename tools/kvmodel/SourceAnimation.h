#ifndef KVMODEL_SOURCEANIMATION_H
#define KVMODEL_SOURCEANIMATION_H

#include <string>
#include <vector>

namespace kvmodel
{

//! How a source channel goes from key to key.
enum class EKeyKind
{
	Step,
	Linear,
	//! Cubic Hermite: each key holds its in-tangent, its value and its out-tangent.
	Cubic
};

enum class EAnimatedPart
{
	Translation,
	Rotation,
	Scale,
	//! Morph-target weights of the meshes a node instances, one component per target.
	Weights
};

//! One animated part of one node as the source file gives it. Rotations are the source's
//! quaternions (x, y, z, w); times are in seconds.
struct SSourceChannel
{
	std::string Node;
	EAnimatedPart Part = EAnimatedPart::Translation;
	EKeyKind Kind = EKeyKind::Linear;
	unsigned Components = 0;
	std::vector<double> Times;
	//! Per key Components values, or 3 × Components for cubic keys (in-tangent, value, out-tangent).
	std::vector<float> Values;
};

struct SSourceClip
{
	std::string Name;
	std::vector<SSourceChannel> Channels;
};

} // namespace kvmodel

#endif
