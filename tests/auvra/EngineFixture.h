#ifndef KV_TESTS_AUVRA_ENGINEFIXTURE_H
#define KV_TESTS_AUVRA_ENGINEFIXTURE_H

// An engine with the stream types 0 (memory) and 1 (file) and the decoder types 0 (raw),
// 1 to 3 (not built here, empty) and 4 (empty), as the library numbers them, playing
// through a driver that the test mixes by hand; source and emitter passes are run by hand
// or by an update thread.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AuvraFixtures.h"
#include "TestDriver.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/EmitterObj.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderRaw.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"

namespace auvratest
{

//! An engine that records the ids of the emitters it destroys, in order.
class RecordingEngine : public auvra::AuvraEngineInternal
{
public:
	explicit RecordingEngine(std::vector<int64_t>* deaths) : m_deaths(deaths) {}
	void KillEmitter(auvra::EmitterObj* emitter) override
	{
		m_deaths->push_back(emitter->GetId());
		AuvraEngineInternal::KillEmitter(emitter);
	}

private:
	std::vector<int64_t>* m_deaths;
};

//! A bare object that records when a container deletes it.
class RecordingEmitter : public auvra::Handlable
{
public:
	RecordingEmitter(int64_t id, int32_t slot, std::vector<int64_t>* deaths)
		: Handlable(id, slot), m_deaths(deaths)
	{
	}
	~RecordingEmitter() override { m_deaths->push_back(m_id); }

private:
	std::vector<int64_t>* m_deaths;
};

class EngineTest : public ::testing::Test
{
protected:
	const auvra::TrackParams kMono22050 = {1, 22050, 16, 11025};
	const auvra::TrackParams kStereo48000 = {2, 48000, 16, 12000};

	void SetUp() override
	{
		ensureFixtures();
		engine = auvra::AuvraNew<RecordingEngine>(&deaths);
		auvra::AuvraEngineInternal::s_auvraEngineInternal = engine;
		driver = auvra::AuvraNew<TestDriver>();
		engine->SetDriver(driver);
		ASSERT_EQ(0, engine->RegisterStreamType(auvra::StreamMemoryBufferFactory));
		ASSERT_EQ(1, engine->RegisterStreamType(auvra::StreamCFileFactory));
		ASSERT_EQ(0, engine->RegisterDecoderType(auvra::DecoderRawFactory));
		for (int type = 1; type <= 4; ++type)
			ASSERT_EQ(type, engine->RegisterDecoderType(nullptr));
		monoPath = fixture("tone_m16_22050.raw");
		monoBytes = readFile(monoPath);
		ASSERT_EQ(22050u, monoBytes.size());
	}
	void TearDown() override
	{
		auvra::AuvraDelete(engine);
		auvra::FileSystemInterface::DestroyInstance();
	}

	auvra::DataHandle loadMonoFile(int group = 2)
	{
		auvra::TrackParams format = kMono22050;
		return engine->LoadDataSource(1, const_cast<char*>(monoPath.c_str()), 0, &format, group);
	}
	auvra::DataHandle loadMonoMemory(int group = 2)
	{
		auvra::TrackParams format = kMono22050;
		auvra::StreamMemoryBufferParams params = {monoBytes.data(), int32_t(monoBytes.size()), true, false};
		return engine->LoadDataSource(0, &params, 0, &format, group);
	}

	int sourceCount()
	{
		auvra::DataHandle all[64];
		return engine->GetAllDataSources(all, 64);
	}

	//! The bytes a fresh cursor of the source's stream reads.
	std::vector<unsigned char> streamBytes(auvra::DataHandle& h)
	{
		auvra::AccessController::Read access(engine->GetDataAccess());
		std::vector<unsigned char> bytes;
		auvra::DataObj* source = engine->GetDataObject(h);
		if (!source)
			return bytes;
		auvra::StreamInterface* stream = source->GetStream();
		auvra::StreamCursorInterface* c = stream->CreateNewCursor();
		bytes.resize(std::size_t(stream->Size()));
		bytes.resize(std::size_t(c->Read(bytes.data(), stream->Size())));
		stream->DestroyCursor(c);
		return bytes;
	}

	auvra::TrackParams formatOf(auvra::DataHandle& h)
	{
		auvra::AccessController::Read access(engine->GetDataAccess());
		auvra::DataObj* source = engine->GetDataObject(h);
		return source ? source->GetFormat() : auvra::TrackParams{0, 0, 0, 0};
	}

	int32_t stateOf(auvra::DataHandle& h)
	{
		auvra::AccessController::Read access(engine->GetDataAccess());
		auvra::DataObj* source = engine->GetDataObject(h);
		return source ? source->GetState() : -100;
	}

	int32_t refCountOf(auvra::DataHandle& h)
	{
		auvra::AccessController::Read access(engine->GetDataAccess());
		auvra::DataObj* source = engine->GetDataObject(h);
		return source ? source->GetRefCount() : -100;
	}

	//! An emitter of the source that no handle holds.
	int64_t addEmitter(auvra::DataHandle& source)
	{
		return engine->CreateEmitter(source, 0, nullptr).GetId();
	}

	auvra::AuvraEngineInternal* engine = nullptr;
	//! Owned by the engine.
	TestDriver* driver = nullptr;
	std::string monoPath;
	std::vector<unsigned char> monoBytes;
	//! Ids of destroyed emitters, in order; alive until the engine is gone.
	std::vector<int64_t> deaths;
};

} // namespace auvratest

#endif
