// The mono source's place in space: its 3D parameters, distance and cone gains, panning and
// Doppler pitch, measured against the listener copied at the start of each mix.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "auvra/DriverCallbackSourceInterface.h"

namespace auvra
{

namespace
{
namespace spatial {

const float kOne = 16384.0f;
const double kPi = 3.14159265358979323846;

inline float dot(const float a[3], const float b[3])
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float length(const float v[3])
{
	return std::sqrt(dot(v, v));
}

//! Q14 of a non-negative factor; out-of-range values (and NaN) are held where the mixer's
//! 32-bit products stay defined.
inline int toQ14(float g)
{
	// Every comparison with NaN is false, so the negated test sends NaN to 0. In range, 0.5 gives
	// 8192; the ceiling of 8.0 gives 131072.
	if (!(g > 0.0f))
		return 0;
	return g > 8.0f ? int(8.0f * kOne) : int(g * kOne);
}

inline float atMostOne(float g)
{
	return g > 1.0f ? 1.0f : g;
}

} // namespace spatial

} // namespace

// Stores one raw parameter under the source mutex: an int32 for the relative flag, three floats
// for a vector, one float otherwise. Values are not range-checked here, so the getters below must
// cope with odd ones. A zero source id or an unknown type changes nothing.
void DriverCallbackSourceInterface::Set3DParameter(int type, void* value)
{
	if (!value)
		return;
	Mutex::Scoped lock(m_sourceMutex);
	if (m_sourceId == 0)
		return;
	float* target = nullptr;
	switch (type)
	{
	case AUVRA_3D_RELATIVE:
		std::memcpy(&m_relative, value, sizeof(int32_t));
		return;
	case AUVRA_3D_MAX_DISTANCE:
		target = &m_maxDistance;
		break;
	case AUVRA_3D_REFERENCE_DISTANCE:
		target = &m_referenceDistance;
		break;
	case AUVRA_3D_ROLLOFF_FACTOR:
		target = &m_rolloffFactor;
		break;
	case AUVRA_3D_INNER_CONE_ANGLE:
		target = &m_innerConeAngle;
		break;
	case AUVRA_3D_OUTER_CONE_ANGLE:
		target = &m_outerConeAngle;
		break;
	case AUVRA_3D_OUTER_CONE_GAIN:
		target = &m_outerConeGain;
		break;
	case AUVRA_3D_POSITION:
		std::memcpy(m_position, value, 3 * sizeof(float));
		return;
	case AUVRA_3D_VELOCITY:
		std::memcpy(m_velocity, value, 3 * sizeof(float));
		return;
	case AUVRA_3D_DIRECTION:
		std::memcpy(m_direction, value, 3 * sizeof(float));
		return;
	default:
		return;
	}
	std::memcpy(target, value, sizeof(float));
}

// The result points from the source to the listener. A relative source has the listener at its
// origin, so position (3, 0, 0) gives (-3, 0, 0).
void DriverCallbackSourceInterface::ListenerVector(float v[3])
{
	for (int i = 0; i < 3; ++i)
		v[i] = m_relative ? -m_position[i] : s_listenerParameters.position[i] - m_position[i];
}

// Models 1 and 2 are inverse, 3 and 4 linear, 5 and 6 exponential; the even ones first hold the
// distance between reference and maximum. With reference 1, rolloff 1, maximum 10 and distance 4,
// model 2 gives 1 / (1 + 3) = 0.25, or 4096. Other models, and parameters that would divide by
// zero, give unity.
int DriverCallbackSourceInterface::GetDistanceGain()
{
	float v[3];
	ListenerVector(v);
	const float d = spatial::length(v);
	const float ref = m_referenceDistance;
	const float max = m_maxDistance;
	const float r = m_rolloffFactor;
	const float clamped = d < ref ? ref : (d < max ? d : max);
	const int model = s_distanceModel;
	const float x = (model == 2 || model == 4 || model == 6) ? clamped : d;
	float g;
	switch (model)
	{
	case 1:
	case 2:
	{
		const float denominator = ref + r * (x - ref);
		if (!(denominator > 0.0f))
			return int(spatial::kOne);
		g = ref / denominator;
		break;
	}
	case 3:
	case 4:
		if (!(max - ref > 0.0f))
			return int(spatial::kOne);
		g = 1.0f - (x - ref) * r / (max - ref);
		if (g < 0.0f)
			g = 0.0f;
		break;
	case 5:
	case 6:
		if (r <= 0.0f || ref <= 0.0f)
			return int(spatial::kOne);
		// An unclamped distance of 0 makes this infinite; the cap below brings it to 1.0.
		g = std::pow(x / ref, -r);
		break;
	default:
		return int(spatial::kOne);
	}
	// The unclamped models would grow without bound near the source.
	if (model == 1 || model == 3 || model == 5)
		g = spatial::atMostOne(g);
	return spatial::toQ14(g);
}

int DriverCallbackSourceInterface::GetDirectionalGain()
{
	if (m_innerConeAngle >= 360.0f || (m_direction[0] == 0.0f && m_direction[1] == 0.0f && m_direction[2] == 0.0f))
		return int(spatial::kOne);
	float v[3];
	ListenerVector(v);
	const float d = spatial::dot(v, m_direction);
	// Squaring drops the sign, so acos yields 0 to 90 degrees and the next test mirrors a listener
	// behind the source into 90 to 180. A listener exactly at the source gives 0 / 0, a NaN that
	// ends as unity gain.
	float angle = float(std::acos(std::sqrt(d * d / (spatial::dot(v, v) * spatial::dot(m_direction, m_direction)))) * 180.0 / spatial::kPi);
	if (d < 0.0f)
		angle = 180.0f - angle;
	const float inner = m_innerConeAngle / 2.0f;
	const float outer = m_outerConeAngle / 2.0f;
	if (std::isnan(angle) || angle <= inner)
		return int(spatial::kOne);
	if (angle >= outer)
		return spatial::toQ14(m_outerConeGain);
	if (!(outer - inner > 0.0f))
		return int(spatial::kOne);
	// Blends linearly between the half angles: cones of 60 and 120 degrees, outer gain 0.5 and a
	// listener at 45 degrees give (15 + 7.5) / 30 = 0.75, or 12288.
	return spatial::toQ14(((outer - angle) + m_outerConeGain * (angle - inner)) / (outer - inner));
}

void DriverCallbackSourceInterface::GetStereoPanning(int* left, int* right)
{
	float p = 0.0f;
	if (m_relative)
	{
		const float distance = spatial::length(m_position);
		if (distance > 0.0f)
			p = m_position[0] / distance;
	}
	else
	{
		const ListenerParameters& l = s_listenerParameters;
		float w[3];
		for (int i = 0; i < 3; ++i)
			w[i] = m_position[i] - l.position[i];
		// Forward cross up is the listener's right, so p runs from -1 (left) to 1 (right). It
		// stays 0, the centre, when the source is at the listener or the two axes are parallel.
		const float side[3] = {l.forward[1] * l.up[2] - l.forward[2] * l.up[1],
			l.forward[2] * l.up[0] - l.forward[0] * l.up[2], l.forward[0] * l.up[1] - l.forward[1] * l.up[0]};
		const float wl = spatial::length(w);
		const float sl = spatial::length(side);
		if (wl > 0.0f && sl > 0.0f)
			p = spatial::dot(w, side) / (wl * sl);
	}
	if (p > 1.0f)
		p = 1.0f;
	if (p < -1.0f)
		p = -1.0f;
	// Equal power: the squares of both gains add up to one, so a centred source gets 11585 on each
	// side.
	const float r = std::sqrt((p + 1.0f) * 0.5f);
	const float rest = 1.0f - r * r;
	const float l = std::sqrt(rest > 0.0f ? rest : 0.0f);
	*left = int(l * spatial::kOne);
	*right = int(r * spatial::kOne);
}

int DriverCallbackSourceInterface::GetDopplerPitch()
{
	if (!(s_dopplerFactor > 0.0f))
		return int(spatial::kOne);
	float v[3];
	ListenerVector(v);
	const float c = spatial::length(v) * s_alteredSpeedOfSound;
	const float vs = spatial::dot(v, m_velocity);
	float vl = m_relative ? 0.0f : spatial::dot(v, s_listenerParameters.velocity);
	if (!(c - vs > 0.0f))
		return int(spatial::kOne);
	if (vl > c)
		vl = c;
	// Both speeds and c carry the same factor, the distance, which cancels out here. With a sound
	// speed of 340 and a source approaching a still listener at 34, this is 34 / 306 + 1 = 1.111,
	// or 18204.
	const float factor = (vs - vl) / (c - vs) + 1.0f;
	// The limits are returned in Q14: 2.9 is 47513 and 0.001 is 16, so the pitch never reaches
	// zero.
	if (factor > 2.9f)
		return 47513;
	if (!(factor >= 0.001f))
		return 16;
	return int(factor * spatial::kOne);
}

} // namespace auvra
