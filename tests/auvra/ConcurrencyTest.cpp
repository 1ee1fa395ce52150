// The caller's thread, the emitter pass, the source pass and a mixing thread working on the
// same emitters at once (run under ThreadSanitizer by the tsan build).

#include <atomic>
#include <thread>

#include "PlayFixture.h"
#include "auvra/AuvraThread.h"
#include "tests/support/Patience.h"

using auvratest::PlayTest;

namespace
{
namespace concurrency {

using namespace auvra;

// Runs the engine's two passes on their own threads, with a third thread mixing, while the test
// thread creates, plays, changes and stops emitters. There is little to compare during the run;
// the checks come at the end, when the emitters and then the driver's sources must be gone.
void emitterPass(void* engine, void*)
{
	static_cast<AuvraEngineInternal*>(engine)->UpdateEmitters(0.01f);
}

void sourcePass(void* engine, void*)
{
	static_cast<AuvraEngineInternal*>(engine)->UpdateSources();
}

class AuvraConcurrency : public PlayTest
{
};

TEST_F(AuvraConcurrency, CallersAndEveryPassShareEmittersBanksAndGains)
{
	engine->SetPriorityBank(3, 0, 2, 0);
	DataHandle sound = monoDc(4800);
	engine->SetPriorityBankId(sound, 3);
	std::atomic<bool> mixing(true);
	std::thread mixer([&] {
		while (mixing.load())
			driver->Mix(256);
	});
	{
		// The inner block ends the lives of both pass threads before mixing is switched off, so
		// the mixer runs for as long as the passes do.
		AuvraThread emitters(emitterPass, engine, nullptr, "AuvraEngine::UpdateEmitters");
		AuvraThread sources(sourcePass, engine, nullptr, "AuvraEngine::UpdateSources");
		std::vector<EmitterHandle> kept;
		for (int i = 0; i < 60; ++i)
		{
			EmitterHandle e = engine->CreateEmitter(sound, i % 5, nullptr);
			engine->Play(e, i % 7 == 0, 0.01f);
			engine->SetGain(e, 0.5f, 0.02f);
			engine->SetPitch(e, 1.5f, 0.02f);
			engine->Set3DEmitterPosition(e, float(i), 0, -1);
			engine->SetGroupGain(1u << 2, float(i % 3) / 2, 0.01f);
			engine->Set3DListenerPosition(0, float(i), 0);
			// Every third handle is kept, so some emitters stay referenced while others lose their
			// handle at the end of the iteration.
			if (i % 3 == 0)
				kept.push_back(e);
			if (i % 4 == 0 && !kept.empty())
				engine->Stop(kept.front(), 0.0f);
			if (i % 10 == 0)
				engine->StopAllEmitters(0xFFFFFFFFu, 0.0f);
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		engine->StopAllEmitters(0xFFFFFFFFu, 0.0f);
		// The kept handles are dropped before the wait, so none of them still refers to an emitter
		// when the count must reach zero.
		kept.clear();
		pelune::test::waitUntil([this] { return emitterCount() == 0; });
		EXPECT_EQ(0, emitterCount());
	}
	mixing.store(false);
	mixer.join();
	EXPECT_EQ(0u, driver->SourceCount());
}

} // namespace concurrency
} // namespace
