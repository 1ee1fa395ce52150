#ifndef AUVRA_AUVRARAMP_H
#define AUVRA_AUVRARAMP_H

namespace auvra
{

//! The one linear fade of the library (emitter fades, gain and pitch ramps, master and
//! group gains), in seconds. Done turns true one advance after the end is reached.
struct AuvraRamp
{
	float start;
	float target;
	float elapsed;
	float duration;
	bool done;

	float Value() const { return elapsed >= duration ? target : start + elapsed * (target - start) / duration; }
	void Advance(float dt)
	{
		if (elapsed < duration)
			elapsed += dt;
		else
			done = true;
	}
	//! From where the value is now to the new target over the new duration.
	void Retarget(float newTarget, float newDuration)
	{
		start = Value();
		target = newTarget;
		elapsed = 0.0f;
		duration = newDuration;
		done = false;
	}
	float Remaining() const { return duration - elapsed; }
};

//! A ramp that rests at the value.
inline AuvraRamp RestingRamp(float value)
{
	return AuvraRamp{0.0f, value, 0.0f, 0.0f, true};
}

} // namespace auvra

#endif
