// The software-mixed source: its queue of chunks, gain and pitch, and the four fill routines.

#include "auvra/DriverCallbackSourceInterface.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "auvra/DriverCallbackInterface.h"

namespace auvra
{

namespace
{
namespace callback {

// Gains, pitches and steps are Q14 fixed point: 16384 is 1.0 and 8192 is 0.5.
const int32_t kOne = 16384;
// The highest gain, just under 2.0. A 16-bit sample times this value still fits 32 bits.
const int32_t kLouder = 32767;

// Play, Stop and Pause cannot leave the invalid state; Reset can, provided the queue has slots.
enum SourceState
{
	STATE_INVALID = -1,
	STATE_INITIAL = 0,
	STATE_PLAYING = 1,
	STATE_PAUSED = 2,
	STATE_STOPPED = 3
};

// Uploaded chunks need not be aligned for int16 access.
inline int32_t sampleAt(const unsigned char* data, int index)
{
	int16_t v;
	std::memcpy(&v, data + std::size_t(index) * 2, sizeof(v));
	return v;
}

inline int32_t clampGain(int64_t gain)
{
	return int32_t(gain < 0 ? 0 : (gain > kLouder ? kLouder : gain));
}

} // namespace callback

} // namespace

// Zero means not yet known, and Init then assumes equal rates. The rate and the period are atomic
// because their setters take no source mutex.
std::atomic<int32_t> DriverCallbackSourceInterface::s_driverSampleRate(0);
// Q14 seconds. The huge start value makes SetPitch apply a whole change in one mix until a real
// period is set.
std::atomic<int32_t> DriverCallbackSourceInterface::s_driverCallbackPeriod(2147483647);
ListenerParameters DriverCallbackSourceInterface::s_listenerParameters = {{0, 0, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}};
float DriverCallbackSourceInterface::s_dopplerFactor = 1.0f;
float DriverCallbackSourceInterface::s_alteredSpeedOfSound = 343.3f;
int32_t DriverCallbackSourceInterface::s_distanceModel = 2;

//! Frames [0, rampIn) move by step toward the targets; from fadeStart the gains fall to
//! silence over fadeLength frames; mixed is how many frames the fill writes.
struct DriverCallbackSourceInterface::GainSchedule
{
	int32_t target[2];
	int32_t step[2];
	int32_t current[2];
	int fadeStart;
	int fadeLength;
	int rampIn;
	int mixed;
	// Number of gains in use: 2 for mono (left and right), 1 for stereo, where both channels share
	// the first.
	int gains;
	bool ramped;

	// Called once for each output frame k, in rising order, before the frame is mixed. Between the
	// ramp and the fade the gains stand still.
	inline void Advance(int k)
	{
		if (!ramped)
			return;
		if (k == fadeStart)
			for (int g = 0; g < gains; ++g)
				step[g] = -std::abs(current[g] / fadeLength);
		if (k < rampIn || k >= fadeStart)
			for (int g = 0; g < gains; ++g)
				current[g] += step[g];
	}
};

// Sets neutral values; the slots themselves are created by Init. The update period of 163 is about
// 10 ms in Q14 seconds, and the ramp lasts 3 ms, for example 132 frames at 44100 Hz.
DriverCallbackSourceInterface::DriverCallbackSourceInterface(const TrackParams* format, const void* driverData,
	uint32_t id)
	: m_updatePeriod(163), m_baseRatio(callback::kOne), m_format(format ? *format : TrackParams{0, 0, 0, 0}),
	  m_rampLength(int32_t(float(m_format.samplingRate) * 0.003f)), m_mixedBefore(false), m_gain(callback::kOne),
	  m_currentLeftGain(0), m_currentRightGain(0), m_targetPitch(callback::kOne), m_currentPitch(callback::kOne), m_pitchStep(0),
	  m_step(callback::kOne), m_bufferCount(3), m_writeIndex(0), m_readIndex(0), m_state(callback::STATE_INITIAL), m_sourceId(id),
	  m_byteOffset(0), m_bytesPerFrame(m_format.numChannels * (m_format.bitsPerSample / 8)), m_position(),
	  m_velocity(), m_direction(), m_relative(0), m_maxDistance(3.4028235e38f), m_referenceDistance(1.0f),
	  m_rolloffFactor(1.0f), m_innerConeAngle(360.0f), m_outerConeAngle(360.0f), m_outerConeGain(0.0f),
	  m_dopplerPitch(callback::kOne)
{
	// The driver data, when given, begins with an int32_t that replaces the default of 3 slots.
	if (driverData)
		std::memcpy(&m_bufferCount, driverData, sizeof(int32_t));
}

DriverCallbackSourceInterface::~DriverCallbackSourceInterface()
{
	Cleanup();
}

void DriverCallbackSourceInterface::Init()
{
	Mutex::Scoped lock(m_sourceMutex);
	m_gain = callback::kOne;
	m_targetPitch = callback::kOne;
	m_relative = 0;
	m_maxDistance = 3.4028235e38f;
	m_referenceDistance = 1.0f;
	m_rolloffFactor = 1.0f;
	m_innerConeAngle = 360.0f;
	m_outerConeAngle = 360.0f;
	m_outerConeGain = 0.0f;
	for (int i = 0; i < 3; ++i)
		m_position[i] = m_velocity[i] = m_direction[i] = 0.0f;
	m_dopplerPitch = callback::kOne;
	m_writeIndex = 0;
	m_readIndex = 0;
	const int32_t rate = s_driverSampleRate.load(std::memory_order_relaxed);
	// Source frames per output frame: 22050 Hz on a 44100 Hz driver gives 8192. It is computed
	// only here, so the driver rate has to be set before Init.
	m_baseRatio = rate > 0 ? int32_t(int64_t(m_format.samplingRate) * callback::kOne / rate) : callback::kOne;
	// Source id 0 gets no slots, and a source without slots ends up invalid below.
	if (m_sourceId != 0 && m_bufferCount > 0)
		m_buffers.assign(std::size_t(m_bufferCount), DriverBuffer{nullptr, 0, 0, 0, true});
	// Taken back from the vector so that the ring arithmetic uses the real number of slots.
	m_bufferCount = int32_t(m_buffers.size());
	if (m_bufferCount < 1)
		m_state = callback::STATE_INVALID;
	m_byteOffset = 0;
}

void DriverCallbackSourceInterface::Cleanup()
{
	Mutex::Scoped lock(m_sourceMutex);
	// The swap releases the slot memory, which clear would keep. The chunks belong to the uploader
	// and are not freed.
	AuvraVector<DriverBuffer>().swap(m_buffers);
}

// Takes no lock; Stop and Reset call it while holding the source mutex.
void DriverCallbackSourceInterface::FreeAllBuffer()
{
	for (DriverBuffer& buffer : m_buffers)
		buffer.free = true;
	m_readIndex = 0;
	m_writeIndex = 0;
}

void DriverCallbackSourceInterface::Play()
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state != callback::STATE_INVALID)
		m_state = callback::STATE_PLAYING;
}

void DriverCallbackSourceInterface::Stop()
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state == callback::STATE_INVALID)
		return;
	m_state = callback::STATE_STOPPED;
	FreeAllBuffer();
	// With zero gains, a source that has mixed before ramps up from silence when played again.
	m_currentLeftGain = 0;
	m_currentRightGain = 0;
	m_byteOffset = 0;
}

void DriverCallbackSourceInterface::Pause()
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state != callback::STATE_PLAYING)
		return;
	// The queue and the read position stay, so Play resumes at the same place with a short ramp.
	m_currentLeftGain = 0;
	m_currentRightGain = 0;
	m_state = callback::STATE_PAUSED;
}

void DriverCallbackSourceInterface::Reset()
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_buffers.empty())
		return;
	m_state = callback::STATE_INITIAL;
	FreeAllBuffer();
	m_byteOffset = 0;
}

int DriverCallbackSourceInterface::GetState()
{
	Mutex::Scoped lock(m_sourceMutex);
	// A playing source whose read slot is empty has run dry and is reported as stopped. The stored
	// state remains playing, so a new upload is heard without another Play.
	if (m_state == callback::STATE_PLAYING && !m_buffers.empty() && m_buffers[std::size_t(m_readIndex)].free)
		return callback::STATE_STOPPED;
	return m_state;
}

int DriverCallbackSourceInterface::GetByteOffset()
{
	Mutex::Scoped lock(m_sourceMutex);
	return m_byteOffset;
}

// Sets the base to which the fill routines add the bytes they consume.
void DriverCallbackSourceInterface::SetByteOffset(int bytes)
{
	Mutex::Scoped lock(m_sourceMutex);
	m_byteOffset = bytes;
}

bool DriverCallbackSourceInterface::NeedData()
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state == callback::STATE_INVALID || m_buffers.empty())
		return false;
	return m_buffers[std::size_t(m_writeIndex)].free;
}

// Stores the pointer without copying, so the memory must stay valid until its slot is freed. With
// a full ring the call does nothing, so NeedData should be asked first.
void DriverCallbackSourceInterface::UploadData(void* data, int bytes)
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state == callback::STATE_INVALID || bytes <= 0 || !data || m_buffers.empty())
		return;
	DriverBuffer& slot = m_buffers[std::size_t(m_writeIndex)];
	if (!slot.free)
		return;
	slot = DriverBuffer{static_cast<unsigned char*>(data), bytes, 0, 0, false};
	// Slots are filled in ring order, which is also the order in which the mixer reads them.
	m_writeIndex = (m_writeIndex + 1) % m_bufferCount;
}

// Limits the gain to 0..1 and stores it in Q14. The mixer picks it up as a ramp target in its next
// block.
void DriverCallbackSourceInterface::SetGain(float gain)
{
	Mutex::Scoped lock(m_sourceMutex);
	if (gain > 1.0f)
		m_gain = callback::kOne;
	else if (gain < 0.0f)
		m_gain = 0;
	else
		m_gain = int32_t(gain * float(callback::kOne));
}

float DriverCallbackSourceInterface::GetGain()
{
	Mutex::Scoped lock(m_sourceMutex);
	return float(m_gain) / float(callback::kOne);
}

void DriverCallbackSourceInterface::SetPitch(float pitch)
{
	Mutex::Scoped lock(m_sourceMutex);
	if (pitch > 2.0f)
		m_targetPitch = 2 * callback::kOne;
	else if (pitch <= 0.0f)
		m_targetPitch = 1;
	else
		m_targetPitch = int32_t(pitch * float(callback::kOne));
	// Nothing is being heard, so the new pitch can apply at once.
	if (m_state != callback::STATE_PLAYING)
	{
		m_currentPitch = m_targetPitch;
		return;
	}
	// Spread the change over one engine update: that many mixes run between two updates.
	const int32_t period = s_driverCallbackPeriod.load(std::memory_order_relaxed);
	const int32_t update = m_updatePeriod.load(std::memory_order_relaxed);
	// With a callback period of 82 and an update period of 164 the ratio is 8192, so a change of
	// 4096 is made in two mixes of 2048. A callback period as long as the update gives the whole
	// change to one mix.
	const int64_t ratio = period < update && update > 0 ? int64_t(period) * callback::kOne / update : callback::kOne;
	m_pitchStep = int32_t((int64_t(m_targetPitch - m_currentPitch) * ratio) >> 14);
}

float DriverCallbackSourceInterface::GetPitch()
{
	Mutex::Scoped lock(m_sourceMutex);
	return float(m_targetPitch) / float(callback::kOne);
}

void DriverCallbackSourceInterface::Update(float dt)
{
	const int32_t period = m_updatePeriod.load(std::memory_order_relaxed);
	// Moves an eighth of the way to the new value, which smooths uneven updates. From 163, a dt of
	// 0.02 s (327) leads to 183.
	m_updatePeriod.store(period + ((int32_t(dt * float(callback::kOne)) - period) >> 3), std::memory_order_relaxed);
}

void DriverCallbackSourceInterface::SetDriverSampleRate(int rate)
{
	s_driverSampleRate.store(rate, std::memory_order_relaxed);
}

void DriverCallbackSourceInterface::SetDriverCallbackPeriod(float seconds)
{
	s_driverCallbackPeriod.store(int32_t(seconds * float(callback::kOne)), std::memory_order_relaxed);
}

void DriverCallbackSourceInterface::Set3DParameters(const ListenerParameters& listener,
	const Auvra3DGeneralParameters& general)
{
	s_listenerParameters = listener;
	s_dopplerFactor = general.dopplerFactor;
	s_distanceModel = general.distanceModel;
	// Dividing by the factor scales the Doppler effect: factor 2 turns 343.3 into 171.65. A factor
	// of 0 leaves the speed as it is and avoids the division.
	s_alteredSpeedOfSound =
		general.dopplerFactor > 0.0f ? general.speedOfSound / general.dopplerFactor : general.speedOfSound;
}

void DriverCallbackSourceInterface::FreeSlot(int slot)
{
	m_buffers[std::size_t(slot)].free = true;
}

// Counts from the whole-frame position; a started fraction of a frame still counts as unplayed.
int DriverCallbackSourceInterface::UnplayedBytes(const DriverBuffer& buffer) const
{
	return buffer.size - buffer.position * m_bytesPerFrame;
}

// Adds up to the given number of frames to mix. It moves the pitch by one step per call, combines
// rate ratio, pitch and Doppler into m_step, and picks a routine by channel count and by whether
// interpolation is needed.
void DriverCallbackSourceInterface::FillBuffer(int32_t* mix, int frames)
{
	Mutex::Scoped lock(m_sourceMutex);
	if (m_state != callback::STATE_PLAYING || m_buffers.empty() || m_buffers[std::size_t(m_readIndex)].free)
		return;
	if (m_currentPitch != m_targetPitch)
	{
		// Less than one step remains, or the step was rounded to zero, so the target is taken
		// directly instead of being overshot or never reached.
		if (std::abs(m_targetPitch - m_currentPitch) < std::abs(m_pitchStep) || m_pitchStep == 0)
			m_currentPitch = m_targetPitch;
		else
			m_currentPitch += m_pitchStep;
	}
	// Only mono sources are placed in space; stereo keeps a neutral Doppler factor.
	m_dopplerPitch = m_format.numChannels == 1 ? GetDopplerPitch() : callback::kOne;
	const int64_t step = (((int64_t(m_baseRatio) * m_currentPitch) >> 14) * m_dopplerPitch) >> 14;
	// At least 1, since the interpolating routines divide by the step.
	m_step = step < 1 ? 1 : int32_t(step > 0x7FFFFFFF ? 0x7FFFFFFF : step);
	if (m_format.bitsPerSample != 16 || frames < 1)
		return;
	// Exactly one source frame per output frame needs no interpolation. A 22050 Hz source at pitch
	// 2 on a 44100 Hz driver gets here too: 8192 x 32768 >> 14 is 16384.
	const bool direct = m_step == callback::kOne;
	if (m_format.numChannels == 1)
		direct ? FillBufferMono16NoInter(mix, frames) : FillBufferMono16(mix, frames);
	else if (m_format.numChannels == 2)
		direct ? FillBufferStereo16NoInter(mix, frames) : FillBufferStereo16(mix, frames);
}

// Multiplies source, distance and directional gain, then splits the product by the panning. Full
// gain at a distance gain of 8192 with neutral direction gives 8192, and a pan value of 11585
// makes 5792 of it.
void DriverCallbackSourceInterface::MonoTargets(int32_t& left, int32_t& right)
{
	const int64_t distance = GetDistanceGain();
	const int64_t directional = GetDirectionalGain();
	int panLeft;
	int panRight;
	GetStereoPanning(&panLeft, &panRight);
	const int64_t total = callback::clampGain((directional * ((m_gain * distance) >> 14)) >> 14);
	left = callback::clampGain((panLeft * total) >> 14);
	right = callback::clampGain((panRight * total) >> 14);
}

// Plans the gains of one block; target must be filled in beforehand. The available count is in
// output frames. When it falls short of the block, the end is faded out so that the sound does not
// break off with a click.
void DriverCallbackSourceInterface::BeginSchedule(GainSchedule& s, int available, int frames, bool interpolating,
	int gains)
{
	s.gains = gains;
	if (available < frames)
	{
		if (interpolating)
		{
			// The interpolating case gives up its last frame. With 500 available and a ramp of
			// 132, the fade runs from frame 367 to 499.
			const int last = available - 1;
			s.fadeStart = last - m_rampLength;
			s.fadeLength = s.fadeStart < 0 ? last : m_rampLength;
			s.mixed = last;
		}
		else
		{
			s.fadeLength = m_rampLength;
			// With 500 available and a ramp of 132 the fade starts at 368. With only 100 available
			// the start would be -32, so the fade covers all 100 frames from frame 0.
			s.fadeStart = available - s.fadeLength;
			if (s.fadeStart < 0)
				s.fadeLength = available;
			s.mixed = available;
		}
		if (s.fadeStart < 0)
			s.fadeStart = 0;
	}
	else
	{
		// Beyond the last frame of the block, so Advance never starts a fade.
		s.fadeStart = frames + 1;
		s.fadeLength = 0;
		s.mixed = frames;
	}
	// The ramp has to end before the fade begins and within the block.
	s.rampIn = s.fadeStart < m_rampLength ? s.fadeStart : (m_rampLength < frames ? m_rampLength : frames);
	s.current[0] = m_currentLeftGain;
	s.current[1] = m_currentRightGain;
	s.step[0] = s.step[1] = 0;
	// The very first block starts at the target gain, so that the attack of a sound is not
	// softened.
	if (!m_mixedBefore)
	{
		m_mixedBefore = true;
		s.current[0] = s.target[0];
		s.current[1] = s.target[1];
	}
	else if (s.rampIn >= 1)
	{
		for (int g = 0; g < gains; ++g)
			s.step[g] = (s.target[g] - s.current[g]) / s.rampIn;
	}
	s.ramped = s.step[0] != 0 || s.step[1] != 0 || s.fadeLength > 0;
}

// After a ramp the exact target is stored, so the remainder lost by the integer steps does not
// build up from block to block.
void DriverCallbackSourceInterface::EndSchedule(const GainSchedule& s)
{
	m_currentLeftGain = s.ramped ? s.target[0] : s.current[0];
	m_currentRightGain = s.ramped ? s.target[1] : s.current[1];
}

// Counts whole unplayed frames from the read slot up to the first free slot, capped at the
// request. Returns -1 when there are no slots or the frame size is zero.
int DriverCallbackSourceInterface::GetNbAvailableSamples(int frames)
{
	if (m_bufferCount <= 0 || m_bytesPerFrame <= 0)
		return -1;
	int sum = 0;
	int index = m_readIndex;
	for (int i = 0; i < m_bufferCount; ++i)
	{
		const DriverBuffer& buffer = m_buffers[std::size_t(index)];
		if (buffer.free)
			return sum;
		const int left = buffer.size / m_bytesPerFrame - buffer.position;
		sum += left > 0 ? left : 0;
		if (sum >= frames)
			return frames;
		index = (index + 1) % m_bufferCount;
	}
	return sum;
}

void DriverCallbackSourceInterface::FillBufferMono16NoInter(int32_t* mix, int frames)
{
	DriverBuffer& first = m_buffers[std::size_t(m_readIndex)];
	// An interpolated block may have stopped between two frames. The position moves up to the next
	// whole one: 10 plus a fraction becomes 11.
	if (first.fraction != 0)
	{
		first.fraction = 0;
		++first.position;
	}
	GainSchedule s;
	MonoTargets(s.target[0], s.target[1]);
	BeginSchedule(s, GetNbAvailableSamples(frames), frames, false, 2);
	int k = 0;
	while (k < s.mixed)
	{
		DriverBuffer& buffer = m_buffers[std::size_t(m_readIndex)];
		const int left = buffer.size / 2 - buffer.position;
		const int remaining = s.mixed - k;
		// Zero when the position already lies at or past the end, as the rounding above can cause;
		// the slot is then simply freed.
		const int chunk = left <= 0 ? 0 : (remaining < left ? remaining : left);
		const unsigned char* data = buffer.data + std::size_t(buffer.position) * 2;
		for (int i = 0; i < chunk; ++i, ++k)
		{
			s.Advance(k);
			const int32_t v = callback::sampleAt(data, i);
			mix[2 * k] += (v * s.current[0]) >> 14;
			mix[2 * k + 1] += (v * s.current[1]) >> 14;
		}
		m_byteOffset += chunk * m_bytesPerFrame;
		// Part of the chunk is left, which means the block is complete; the position is kept for
		// the next call.
		if (chunk < left)
		{
			buffer.position += chunk;
			continue;
		}
		// Drained slots are freed at once, so that NeedData can ask for the next upload.
		FreeSlot(m_readIndex);
		m_readIndex = (m_readIndex + 1) % m_bufferCount;
		if (m_buffers[std::size_t(m_readIndex)].free)
			break;
	}
	EndSchedule(s);
}

// Works like the mono routine, but with one gain for both channels and no distance, direction or
// panning.
void DriverCallbackSourceInterface::FillBufferStereo16NoInter(int32_t* mix, int frames)
{
	DriverBuffer& first = m_buffers[std::size_t(m_readIndex)];
	if (first.fraction != 0)
	{
		first.fraction = 0;
		++first.position;
	}
	GainSchedule s;
	// Only the first gain is used; the second target is zeroed because EndSchedule stores both.
	s.target[0] = m_gain;
	s.target[1] = 0;
	BeginSchedule(s, GetNbAvailableSamples(frames), frames, false, 1);
	int k = 0;
	while (k < s.mixed)
	{
		DriverBuffer& buffer = m_buffers[std::size_t(m_readIndex)];
		const int left = buffer.size / 4 - buffer.position;
		const int remaining = s.mixed - k;
		const int chunk = left <= 0 ? 0 : (remaining < left ? remaining : left);
		const unsigned char* data = buffer.data + std::size_t(buffer.position) * 4;
		for (int i = 0; i < chunk; ++i, ++k)
		{
			s.Advance(k);
			mix[2 * k] += (callback::sampleAt(data, 2 * i) * s.current[0]) >> 14;
			mix[2 * k + 1] += (callback::sampleAt(data, 2 * i + 1) * s.current[0]) >> 14;
		}
		m_byteOffset += chunk * m_bytesPerFrame;
		if (chunk < left)
		{
			buffer.position += chunk;
			continue;
		}
		FreeSlot(m_readIndex);
		m_readIndex = (m_readIndex + 1) % m_bufferCount;
		if (m_buffers[std::size_t(m_readIndex)].free)
			break;
	}
	EndSchedule(s);
}

// Copies the source frames for this block into the shared work buffer, so that interpolation can
// cross chunk borders, then resamples from there. GetWorkData moves the read position, which is
// why the starting fraction is taken first.
void DriverCallbackSourceInterface::FillBufferMono16(int32_t* mix, int frames)
{
	// Positions in Q14 frames run to frames x step, past 32 bits for a fast source.
	int64_t p = m_buffers[std::size_t(m_readIndex)].fraction;
	const int window = WorkWindow(frames);
	// Two frames beyond the window repeat the last one, so that the end point of the
	// interpolation never reads past what was copied.
	DriverCallbackInterface::WorkBuffer& work = DriverCallbackInterface::GetWorkBuffer((window + 2) * 4);
	// Window 0 means the size would not fit an int. Either failure silences the source until
	// Reset.
	if (window == 0 || work.capacity == 0)
	{
		m_state = callback::STATE_INVALID;
		return;
	}
	// The window says how much to copy and the last argument how far playback moves; the window is
	// larger because it looks ahead. A queue that runs dry returns fewer frames.
	const int copied = GetWorkData(work.bytes, window * 2, int64_t(frames) * m_step) / 2;
	if (copied < 1)
		return;
	std::memcpy(work.bytes + copied * 2, work.bytes + (copied - 1) * 2, 2);
	std::memcpy(work.bytes + (copied + 1) * 2, work.bytes + (copied - 1) * 2, 2);
	GainSchedule s;
	MonoTargets(s.target[0], s.target[1]);
	// Converts source frames to output frames: 300 copied frames at step 8192 are enough for 600.
	BeginSchedule(s, int(int64_t(copied) * callback::kOne / m_step), frames, true, 2);
	const unsigned char* data = work.bytes;
	for (int k = 0; k < s.mixed; ++k, p += m_step)
	{
		// The upper bits select the frame and the lower 14 the weight of the next one. Position
		// 24576 is frame 1 with weight 8192, so samples 100 and 200 give 150.
		const int j = int(p >> 14);
		const int32_t f = int32_t(p & (callback::kOne - 1));
		const int32_t a = callback::sampleAt(data, j);
		const int32_t v = a + ((f * (callback::sampleAt(data, j + 1) - a)) >> 14);
		s.Advance(k);
		mix[2 * k] += (v * s.current[0]) >> 14;
		mix[2 * k + 1] += (v * s.current[1]) >> 14;
	}
	EndSchedule(s);
}

// The stereo form of the routine above: 4 bytes per frame, both channels interpolated at the same
// position, one shared gain.
void DriverCallbackSourceInterface::FillBufferStereo16(int32_t* mix, int frames)
{
	int64_t p = m_buffers[std::size_t(m_readIndex)].fraction;
	const int window = WorkWindow(frames);
	DriverCallbackInterface::WorkBuffer& work = DriverCallbackInterface::GetWorkBuffer((window + 2) * 4);
	if (window == 0 || work.capacity == 0)
	{
		m_state = callback::STATE_INVALID;
		return;
	}
	const int copied = GetWorkData(work.bytes, window * 4, int64_t(frames) * m_step) / 4;
	if (copied < 1)
		return;
	// The starting fraction can push the last read one frame past the copied data and its end
	// point one further, hence two repeated frames.
	std::memcpy(work.bytes + copied * 4, work.bytes + (copied - 1) * 4, 4);
	std::memcpy(work.bytes + (copied + 1) * 4, work.bytes + (copied - 1) * 4, 4);
	GainSchedule s;
	s.target[0] = m_gain;
	s.target[1] = 0;
	BeginSchedule(s, int(int64_t(copied) * callback::kOne / m_step), frames, true, 1);
	const unsigned char* data = work.bytes;
	for (int k = 0; k < s.mixed; ++k, p += m_step)
	{
		const int j = int(p >> 14);
		const int32_t f = int32_t(p & (callback::kOne - 1));
		const int32_t l0 = callback::sampleAt(data, 2 * j);
		const int32_t r0 = callback::sampleAt(data, 2 * j + 1);
		const int32_t l = l0 + ((f * (callback::sampleAt(data, 2 * j + 2) - l0)) >> 14);
		const int32_t r = r0 + ((f * (callback::sampleAt(data, 2 * j + 3) - r0)) >> 14);
		s.Advance(k);
		mix[2 * k] += (l * s.current[0]) >> 14;
		mix[2 * k + 1] += (r * s.current[0]) >> 14;
	}
	EndSchedule(s);
}

// For 100 frames at step 24576 the window is 150 + 3 frames.
int DriverCallbackSourceInterface::WorkWindow(int frames) const
{
	// Whole frames the fill reads, plus the interpolation's end point and rounding.
	const int64_t window = ((int64_t(m_step) * frames) >> 14) + 3;
	// The work buffer takes two more frames of 4 bytes each, and that size has to fit an int; 0
	// reports that it does not.
	return window + 2 > INT_MAX / 4 ? 0 : int(window);
}

// Moves a read position by a Q14 distance and carries whole frames over: fraction 12288 plus 24576
// is 36864, thus 2 frames and a new fraction of 4096.
void DriverCallbackSourceInterface::Advance(DriverBuffer& buffer, int64_t advance)
{
	const int64_t moved = buffer.fraction + advance;
	buffer.position = int32_t(buffer.position + (moved >> 14));
	buffer.fraction = int32_t(moved & (callback::kOne - 1));
}

// Copies up to the given bytes from the ring and moves playback by advance, which is less than
// what is copied. Slots that playback has passed are freed. Returns the bytes copied.
int DriverCallbackSourceInterface::GetWorkData(unsigned char* destination, int bytes, int64_t advance)
{
	if (m_buffers.empty() || m_buffers[std::size_t(m_readIndex)].free)
		return 0;
	int remaining = bytes;
	int result = bytes;
	for (;;)
	{
		DriverBuffer& buffer = m_buffers[std::size_t(m_readIndex)];
		const int start = buffer.position * m_bytesPerFrame;
		const int left = buffer.size - start;
		// The chunk holds the rest of the window, so this is the last copy.
		if (remaining < left)
		{
			std::memcpy(destination + (bytes - remaining), buffer.data + start, std::size_t(remaining));
			Advance(buffer, advance);
			result = bytes;
			break;
		}
		if (left > 0)
		{
			std::memcpy(destination + (bytes - remaining), buffer.data + start, std::size_t(left));
			remaining -= left;
		}
		Advance(buffer, advance);
		const int frames = buffer.size / m_bytesPerFrame;
		const int next = (m_readIndex + 1) % m_bufferCount;
		// The window used up this chunk but playback still ends inside it, so the slot must stay.
		if (buffer.position < frames)
		{
			const DriverBuffer& following = m_buffers[std::size_t(next)];
			if (following.free)
			{
				// No chunk follows to interpolate towards, so the remainder counts as played with
				// this block.
				FreeSlot(m_readIndex);
				m_readIndex = next;
				result = bytes - remaining;
			}
			else if (remaining >= m_bytesPerFrame && following.size >= m_bytesPerFrame)
			{
				// One frame of the next chunk is enough as the end point of the interpolation;
				// that chunk's own position does not move.
				std::memcpy(destination + (bytes - remaining), following.data, std::size_t(m_bytesPerFrame));
				result = bytes - remaining + m_bytesPerFrame;
			}
			else
				result = bytes - remaining;
			break;
		}
		FreeSlot(m_readIndex);
		m_readIndex = next;
		// What playback overshot carries into the next chunk: position 1030 of 1024 with fraction
		// 100 leaves 6 x 16384 + 100 = 98404.
		advance = buffer.fraction + int64_t(buffer.position - frames) * callback::kOne;
		if (m_buffers[std::size_t(m_readIndex)].free)
		{
			result = bytes - remaining;
			break;
		}
	}
	m_byteOffset += result;
	return result;
}

// Takes back queued data that has not been played, newest first, up to limit bytes, and reports
// the slots and bytes released. The first loop finds where the mixer's margin ends, the second
// trims backwards from the newest chunk.
void DriverCallbackSourceInterface::FreeDisposableData(int limit, int& buffersFreed, int& bytesFreed)
{
	buffersFreed = 0;
	bytesFreed = 0;
	if (limit <= 0)
		return;
	Mutex::Scoped lock(m_sourceMutex);
	if (m_buffers.empty())
		return;
	// What the mixer may still consume before the change can take effect.
	const int64_t rate = s_driverSampleRate.load(std::memory_order_relaxed);
	// Output frames per callback, rounded up by about one: period 164 at 48000 Hz gives 483. At
	// step 16384 and 4 bytes per frame the margin becomes 3 x 4 x 485 = 5820 bytes.
	const int64_t x = (int64_t(s_driverCallbackPeriod.load(std::memory_order_relaxed)) * rate + rate) >> 14;
	const int64_t margin = 3 * int64_t(m_bytesPerFrame) * (1 + ((x * m_step + m_step) >> 14));
	int marginSlot = -1;
	int64_t marginOffset = 0;
	int64_t sum = 0;
	int index = m_readIndex;
	for (int i = 0; i < m_bufferCount; ++i, index = (index + 1) % m_bufferCount)
	{
		const DriverBuffer& buffer = m_buffers[std::size_t(index)];
		if (buffer.free)
			continue;
		const int unplayed = UnplayedBytes(buffer);
		if (sum + unplayed > margin)
		{
			marginSlot = index;
			// Byte offset within the chunk at which the margin ends. With a margin of 5820 and two
			// unplayed chunks of 4096 it is 1724 in the second.
			marginOffset = buffer.position * m_bytesPerFrame + margin - sum;
			break;
		}
		sum += unplayed;
	}
	sum = 0;
	// The slot before the read slot is the newest when the ring is full; otherwise free slots are
	// skipped until the newest is found.
	index = m_readIndex == 0 ? m_bufferCount - 1 : m_readIndex - 1;
	for (int i = 0; i < m_bufferCount; ++i, index = index == 0 ? m_bufferCount - 1 : index - 1)
	{
		DriverBuffer& buffer = m_buffers[std::size_t(index)];
		if (buffer.free)
			continue;
		sum += UnplayedBytes(buffer);
		// The size that leaves exactly limit bytes removed. With two unplayed chunks of 4096 and a
		// limit of 6000, the newest goes whole and the other shrinks to 2192.
		const int64_t newSize = sum + buffer.position * m_bytesPerFrame - limit;
		const int next = (index + 1) % m_bufferCount;
		const int oldSize = buffer.size;
		if (index == marginSlot)
		{
			// The chunk holding the end of the margin is cut no further than that point, and the
			// walk stops here.
			buffer.size = int32_t(newSize < marginOffset ? marginOffset : newSize);
			m_writeIndex = next;
			if (buffer.size == 0)
			{
				buffer.free = true;
				++buffersFreed;
				// Nothing is left of the chunk, so its own slot takes the next upload.
				m_writeIndex = index;
			}
			bytesFreed += oldSize - buffer.size;
			return;
		}
		if (limit <= sum)
		{
			buffer.size = int32_t(newSize);
			bytesFreed += oldSize - buffer.size;
			// The next upload has to follow directly after the shortened chunk.
			m_writeIndex = next;
			return;
		}
		buffer.free = true;
		++buffersFreed;
		bytesFreed += oldSize;
	}
	// Everything went: the ring starts again at the read slot.
	m_writeIndex = m_readIndex;
}

} // namespace auvra
