#ifndef AUVRA_DRIVERCALLBACKSOURCEINTERFACE_H
#define AUVRA_DRIVERCALLBACKSOURCEINTERFACE_H

#include <atomic>
#include <cstdint>

#include "auvra/Auvra3DTypes.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DriverBuffer.h"
#include "auvra/DriverSourceInterface.h"
#include "auvra/Mutex.h"
#include "auvra/TrackParams.h"

namespace auvra
{

//! A source mixed in software: a ring of uploaded chunks played in place, Q14 gain and
//! pitch (16384 is 1.0) with 3 ms ramps, resampling by linear interpolation, and for mono
//! sources distance, cone, panning and Doppler. Only 16-bit mono and stereo are mixed.
class DriverCallbackSourceInterface : public DriverSourceInterface
{
public:
	//! driverData: null, or the number of chunk records (int32, 3 when null).
	DriverCallbackSourceInterface(const TrackParams* format, const void* driverData, uint32_t id);
	~DriverCallbackSourceInterface() override;

	void Play() override;
	void Stop() override;
	void Pause() override;
	void Reset() override;
	int GetState() override;
	int GetByteOffset() override;
	void SetByteOffset(int bytes) override;
	bool NeedData() override;
	void UploadData(void* data, int bytes) override;
	void SetGain(float gain) override;
	void SetPitch(float pitch) override;
	float GetGain() override;
	float GetPitch() override;
	void Set3DParameter(int type, void* value) override;
	//! Smooths the interval between the engine's updates (no lock).
	void Update(float dt) override;
	bool AllowBufferReference() override { return true; }
	void FreeDisposableData(int limit, int& buffersFreed, int& bytesFreed) override;
	int GetBufferCount() override { return m_bufferCount; }
	void Init() override;
	void Cleanup() override;
	//! Every slot free, both indices 0 (no lock).
	void FreeAllBuffer();

	//! Adds this source's next frames into the interleaved stereo mix.
	virtual void FillBuffer(int32_t* mix, int frames);

	static void SetDriverSampleRate(int rate);
	static void SetDriverCallbackPeriod(float seconds);
	static int GetDriverCallbackPeriod() { return s_driverCallbackPeriod.load(std::memory_order_relaxed); }
	static void Set3DParameters(const ListenerParameters& listener, const Auvra3DGeneralParameters& general);

	//! The spatial values of the last mix's parameters, Q14 (used inside a fill).
	int GetDistanceGain();
	int GetDirectionalGain();
	void GetStereoPanning(int* left, int* right);
	int GetDopplerPitch();

	static std::atomic<int32_t> s_driverSampleRate;
	static std::atomic<int32_t> s_driverCallbackPeriod;
	static ListenerParameters s_listenerParameters;
	static float s_dopplerFactor;
	static float s_alteredSpeedOfSound;
	static int32_t s_distanceModel;

protected:
	//! Per-fill gain schedule: ramp in over frames [0, in), hold, fade out from fadeStart.
	struct GainSchedule;

	void FillBufferMono16NoInter(int32_t* mix, int frames);
	void FillBufferStereo16NoInter(int32_t* mix, int frames);
	void FillBufferMono16(int32_t* mix, int frames);
	void FillBufferStereo16(int32_t* mix, int frames);
	//! Output frames the queue can give at step 1.0, at most frames; -1 without records.
	int GetNbAvailableSamples(int frames);
	//! Copies up to bytes from the queue and advances it by advance (Q14 frames).
	int GetWorkData(unsigned char* destination, int bytes, int64_t advance);
	//! Source frames an interpolating fill of frames copies; 0 when no buffer could hold them.
	int WorkWindow(int frames) const;

private:
	DriverCallbackSourceInterface(const DriverCallbackSourceInterface&) = delete;
	DriverCallbackSourceInterface& operator=(const DriverCallbackSourceInterface&) = delete;

	void MonoTargets(int32_t& left, int32_t& right);
	void BeginSchedule(GainSchedule& schedule, int available, int frames, bool interpolating, int channels);
	void EndSchedule(const GainSchedule& schedule);
	void FreeSlot(int slot);
	//! Moves the chunk's read position by advance Q14 frames.
	static void Advance(DriverBuffer& buffer, int64_t advance);
	int UnplayedBytes(const DriverBuffer& buffer) const;
	//! Listener-to-source vector as the spatial computations measure it.
	void ListenerVector(float v[3]);

	std::atomic<int32_t> m_updatePeriod;
	Mutex m_sourceMutex;
	int32_t m_baseRatio;
	TrackParams m_format;
	int32_t m_rampLength;
	bool m_mixedBefore;
	int32_t m_gain;
	int32_t m_currentLeftGain;
	int32_t m_currentRightGain;
	int32_t m_targetPitch;
	int32_t m_currentPitch;
	int32_t m_pitchStep;
	int32_t m_step;
	int32_t m_bufferCount;
	int32_t m_writeIndex;
	int32_t m_readIndex;
	int32_t m_state;
	uint32_t m_sourceId;
	int32_t m_byteOffset;
	int32_t m_bytesPerFrame;
	AuvraVector<DriverBuffer> m_buffers;
	float m_position[3];
	float m_velocity[3];
	float m_direction[3];
	int32_t m_relative;
	float m_maxDistance;
	float m_referenceDistance;
	float m_rolloffFactor;
	float m_innerConeAngle;
	float m_outerConeAngle;
	float m_outerConeGain;
	int32_t m_dopplerPitch;
};

} // namespace auvra

#endif
