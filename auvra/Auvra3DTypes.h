#ifndef AUVRA_AUVRA3DTYPES_H
#define AUVRA_AUVRA3DTYPES_H

#include <cstdint>

namespace auvra
{

struct AuvraVector3f
{
	float x;
	float y;
	float z;
};

//! Where the listener is, how it moves and which way it faces.
struct ListenerParameters
{
	float position[3];
	float velocity[3];
	float forward[3];
	float up[3];
};

//! Distance models: 0 none, 1 inverse, 2 inverse clamped, 3 linear, 4 linear clamped,
//! 5 exponent, 6 exponent clamped; other values behave as 0.
struct Auvra3DGeneralParameters
{
	float dopplerFactor;
	float speedOfSound;
	int32_t distanceModel;
};

//! An emitter's 3D parameters 0..7: relative flag, maximum and reference distance, roll-off,
//! inner and outer cone angle (degrees), outer cone gain, and one value only kept.
struct Auvra3DEmitterParameters
{
	int32_t relative;
	float maxDistance;
	float referenceDistance;
	float rolloffFactor;
	float innerConeAngle;
	float outerConeAngle;
	float outerConeGain;
	float unused;
};

//! What a driver's Set3DParameter types mean.
enum Auvra3DDriverParameter
{
	AUVRA_3D_DOPPLER_FACTOR = 0,
	AUVRA_3D_SPEED_OF_SOUND = 1,
	AUVRA_3D_DISTANCE_MODEL = 2,
	AUVRA_3D_LISTENER_POSITION = 3,
	AUVRA_3D_LISTENER_VELOCITY = 4,
	AUVRA_3D_LISTENER_ORIENTATION = 5
};

//! What a source's Set3DParameter types mean (7 is not a source parameter).
enum Auvra3DSourceParameter
{
	AUVRA_3D_RELATIVE = 0,
	AUVRA_3D_MAX_DISTANCE = 1,
	AUVRA_3D_REFERENCE_DISTANCE = 2,
	AUVRA_3D_ROLLOFF_FACTOR = 3,
	AUVRA_3D_INNER_CONE_ANGLE = 4,
	AUVRA_3D_OUTER_CONE_ANGLE = 5,
	AUVRA_3D_OUTER_CONE_GAIN = 6,
	AUVRA_3D_POSITION = 8,
	AUVRA_3D_VELOCITY = 9,
	AUVRA_3D_DIRECTION = 10
};

} // namespace auvra

#endif
