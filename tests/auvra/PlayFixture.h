#ifndef KV_TESTS_AUVRA_PLAYFIXTURE_H
#define KV_TESTS_AUVRA_PLAYFIXTURE_H

// Emitters over sounds held in memory, with emitter passes and mixes run by hand: each
// pass is followed by one block of as many frames as the pass lasted at 48 kHz.

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace auvratest
{

class PlayTest : public EngineTest
{
protected:
	//! A data source copying the samples, of the given format.
	auvra::DataHandle memorySource(const std::vector<int16_t>& samples, auvra::TrackParams format, int group = 2)
	{
		auvra::StreamMemoryBufferParams params = {const_cast<int16_t*>(samples.data()),
			int32_t(samples.size() * 2), true, false};
		return engine->LoadDataSource(0, &params, 0, &format, group);
	}
	//! frames of a constant mono 48 kHz signal.
	auvra::DataHandle monoDc(int frames, int16_t value = 8000, int group = 2)
	{
		dc.assign(std::size_t(frames), value);
		return memorySource(dc, {1, 48000, 16, frames}, group);
	}
	void pass(float dt = 0.01f)
	{
		engine->UpdateEmitters(dt);
		driver->Mix(int(dt * 48000.0f + 0.5f));
	}
	void passes(int count, float dt = 0.01f)
	{
		for (int i = 0; i < count; ++i)
			pass(dt);
	}
	auvra::EmitterObj* object(auvra::EmitterHandle& h)
	{
		auvra::AccessController::Read access(engine->GetEmitterAccess());
		return static_cast<auvra::EmitterObj*>(engine->GetEmitterObject(h));
	}
	int emitterCount()
	{
		auvra::EmitterHandle all[64];
		return engine->GetAllEmitters(all, 64);
	}

	std::vector<int16_t> dc;
};

} // namespace auvratest

#endif
