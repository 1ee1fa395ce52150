// State-change notifications: the flag each tick raises, the query that turns it into one
// notification, and the callback queue.

#include "PlayFixture.h"
#include "auvra/AuvraCallbackManager.h"

using namespace auvra;
using auvratest::PlayTest;

namespace
{

// Tests state notifications in two halves. An emitter is driven through hand-run passes and
// queried directly, so a test chooses when a change is noticed; a separate queue is filled, sent
// and destroyed while a log records the order. This handler stays empty because only its address
// is compared.
void heard(EmitterHandle&, void*, EmitterExternState)
{
}

class AuvraStateCallbacks : public PlayTest
{
};

TEST_F(AuvraStateCallbacks, OneQueryReportsOneChangeWithTheStateAtTheQuery)
{
	DataHandle sound = monoDc(48000);
	EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
	EmitterStateCallback callback = nullptr;
	void* user = nullptr;
	EmitterExternState state = EMITTER_EXTERN_FAILED;
	engine->Play(e, false, 0.0f);
	pass();
	EXPECT_FALSE(object(e)->NeedToSendStateChangedCallback(callback, user, state)) << "no callback stored";

	int tag = 0;
	engine->RegisterForEmitterStateChangeNotification(e, heard, &tag);
	engine->Stop(e, 0.0f);
	passes(2);
	ASSERT_TRUE(object(e)->NeedToSendStateChangedCallback(callback, user, state)) << "the flag stayed raised";
	EXPECT_EQ(&heard, callback);
	EXPECT_EQ(&tag, user);
	EXPECT_EQ(EMITTER_EXTERN_STOPPED, state) << "a play and a stop since the last query: one report";
	// The successful query lowered the flag, so asking again at once reports nothing.
	EXPECT_FALSE(object(e)->NeedToSendStateChangedCallback(callback, user, state));

	engine->Play(e, false, 0.0f);
	passes(3);
	engine->UnregisterForEmitterStateChangeNotification(e);
	EXPECT_FALSE(object(e)->NeedToSendStateChangedCallback(callback, user, state));
}

class CountedCallback : public AuvraCallback
{
public:
	CountedCallback(std::vector<int>* log, int tag) : m_log(log), m_tag(tag) {}
	// The destructor logs the negated tag, so the log tells a send from a destruction: 1, -1 means
	// sent, then destroyed.
	~CountedCallback() override { m_log->push_back(-m_tag); }
	void Send() override { m_log->push_back(m_tag); }

private:
	std::vector<int>* m_log;
	int m_tag;
};

TEST(AuvraCallbackQueue, SendsInOrderAndDiscardsWhatIsLeft)
{
	// The log is declared outside the block because the manager's destruction still writes to it:
	// callback 3 adds -3 without a 3 before it.
	std::vector<int> log;
	{
		AuvraCallbackManager manager;
		manager.Add(nullptr);
		manager.Add(AuvraNew<CountedCallback>(&log, 1));
		manager.Add(AuvraNew<CountedCallback>(&log, 2));
		manager.SendAll();
		EXPECT_TRUE(manager.Empty());
		EXPECT_EQ((std::vector<int>{1, -1, 2, -2}), log);
		manager.Add(AuvraNew<CountedCallback>(&log, 3));
	}
	EXPECT_EQ((std::vector<int>{1, -1, 2, -2, -3}), log) << "destroyed unsent";
}

} // namespace
