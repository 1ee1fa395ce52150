/*
 * Holds one sound source: its stream, decoder, format, the ids of the emitters registered on it
 * and its load state. Update carries out a deferred load by one of three routes, which check the
 * source as it is, copy its bytes into memory, or decode it to PCM. m_mutex guards the data and is
 * held for the whole load, while m_stateMutex guards only the state, so IsReady can answer during
 * a load. Where both are held, m_mutex is taken first.
 */
#include "auvra/DataObj.h"

#include <algorithm>
#include <climits>

#include "auvra/AuvraTrace.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DecoderRaw.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamInterface.h"
#include "auvra/StreamMemoryBuffer.h"

namespace auvra
{

DataObj::DataObj(int64_t id, int32_t slot, int32_t group, const TrackParams& format, StreamInterface* stream,
	DecoderInterface* decoder, int32_t state, int32_t loadKind)
	: Handlable(id, slot), m_queued(false), m_group(group), m_priorityBankId(0), m_uid(-1), m_format(format),
	  m_stream(stream), m_decoder(decoder), m_userData(-1), m_needToDie(false), m_state(state), m_loadKind(loadKind)
{
}

DataObj::~DataObj()
{
}

DataHandleUserData DataObj::GetUserData()
{
	Mutex::Scoped lock(m_mutex);
	return m_userData;
}

void DataObj::SetUserData(DataHandleUserData data)
{
	Mutex::Scoped lock(m_mutex);
	m_userData = data;
}

int32_t DataObj::GetGroup()
{
	Mutex::Scoped lock(m_mutex);
	return m_group;
}

bool DataObj::IsGroup(uint32_t mask)
{
	const int32_t group = GetGroup();
	// The range test comes first because a shift by a negative count or by 32 and more is
	// undefined; group 3 is tested against mask 0x8.
	return group >= 0 && group < kAuvraGroupCount && (mask & (1u << group)) != 0;
}

int32_t DataObj::GetUid()
{
	Mutex::Scoped lock(m_mutex);
	return m_uid;
}

void DataObj::SetUid(int32_t uid)
{
	Mutex::Scoped lock(m_mutex);
	m_uid = uid;
}

int32_t DataObj::GetPriorityBankId()
{
	Mutex::Scoped lock(m_mutex);
	return m_priorityBankId;
}

void DataObj::SetPriorityBankId(int32_t bank)
{
	Mutex::Scoped lock(m_mutex);
	m_priorityBankId = bank;
}

TrackParams DataObj::GetFormat()
{
	Mutex::Scoped lock(m_mutex);
	return m_format;
}

bool DataObj::IsReady()
{
	return GetState() == STATE_READY;
}

int32_t DataObj::GetState()
{
	Mutex::Scoped lock(m_stateMutex);
	return m_state;
}

void DataObj::SetState(int32_t state)
{
	Mutex::Scoped lock(m_stateMutex);
	m_state = state;
}

float DataObj::GetDuration()
{
	const TrackParams format = GetFormat();
	if (format.samplingRate <= 0)
		return 0.0f;
	return float(format.numSamples) / float(format.samplingRate);
}

void DataObj::RegisterEmitter(int64_t id)
{
	Mutex::Scoped lock(m_mutex);
	m_emitterIds.push_back(id);
}

void DataObj::UnregisterEmitter(int64_t id)
{
	Mutex::Scoped lock(m_mutex);
	// Removes one occurrence only, so an id registered twice must be unregistered twice.
	const auto it = std::find(m_emitterIds.begin(), m_emitterIds.end(), id);
	if (it != m_emitterIds.end())
		m_emitterIds.erase(it);
}

int64_t DataObj::LastEmitterId()
{
	Mutex::Scoped lock(m_mutex);
	return m_emitterIds.empty() ? -1 : m_emitterIds.back();
}

AuvraVector<int64_t> DataObj::GetEmitterIds()
{
	// A copy is returned, so the caller can walk the ids without holding the lock.
	Mutex::Scoped lock(m_mutex);
	return m_emitterIds;
}

void DataObj::NeedToDie()
{
	{
		Mutex::Scoped lock(m_mutex);
		m_needToDie = true;
	}
	// A load under way may still write its result over this state; ShouldDie then answers true
	// through m_needToDie.
	SetState(STATE_RELEASE_REQUESTED);
}

bool DataObj::ShouldDie()
{
	bool unreferenced;
	bool needToDie;
	{
		Mutex::Scoped lock(m_mutex);
		unreferenced = m_emitterIds.empty() && m_refCount == 0;
		needToDie = m_needToDie;
	}
	return unreferenced || needToDie || GetState() == STATE_FAILED;
}

void DataObj::Update()
{
	if (GetState() == STATE_READY)
		return;
	Mutex::Scoped lock(m_mutex);
	// Asked again under m_mutex: a second caller that waited out another's load finds the state
	// changed and does not load twice.
	if (GetState() != STATE_LOAD_PENDING)
		return;
	bool loaded = true;
	switch (m_loadKind)
	{
	case 0:
		loaded = LoadPlain();
		break;
	case 1:
		loaded = LoadMemoryCopy();
		break;
	case 2:
		loaded = LoadRaw();
		break;
	default:
		break;
	}
	if (!loaded)
		LogError("data source %lld: the deferred load (kind %d) failed", static_cast<long long>(m_id), int(m_loadKind));
	SetState(loaded ? STATE_READY : STATE_FAILED);
}

bool DataObj::ProbeFormat(TrackParams& format)
{
	if (!m_stream || !m_decoder)
		return false;
	StreamCursorInterface* stream = m_stream->CreateNewCursor();
	if (!stream)
		return false;
	DecoderCursorInterface* decoder = m_decoder->CreateNewCursor(stream);
	if (!decoder)
	{
		m_stream->DestroyCursor(stream);
		return false;
	}
	// Copied out before the cursors go, the decoder's first since it was created on the stream's.
	format = decoder->m_trackParams;
	m_decoder->DestroyCursor(decoder);
	m_stream->DestroyCursor(stream);
	return format.numChannels >= 1 && format.HasPlayableRate();
}

bool DataObj::LoadPlain()
{
	return ProbeFormat(m_format);
}

bool DataObj::LoadMemoryCopy()
{
	if (!m_stream || !m_decoder)
		return false;
	const int size = m_stream->Size();
	if (size <= 0)
		return false;
	unsigned char* buffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(size)));
	if (!buffer)
		return false;
	StreamCursorInterface* cursor = m_stream->CreateNewCursor();
	const int got = cursor ? cursor->Read(buffer, size) : 0;
	if (cursor)
		m_stream->DestroyCursor(cursor);
	StreamMemoryBufferParams params = {buffer, size, false, true};
	// A short read makes no copy, and the buffer is freed here because no stream has taken it
	// over.
	StreamInterface* copy = got == size ? AuvraNew<StreamMemoryBuffer>(params) : nullptr;
	if (!copy)
	{
		AuvraFree(buffer);
		return false;
	}
	// The old stream goes only once its replacement exists, so a failure above leaves the object
	// as it was.
	AuvraDelete(m_stream);
	m_stream = copy;
	return ProbeFormat(m_format);
}

bool DataObj::LoadRaw()
{
	if (!m_stream || !m_decoder)
		return false;
	StreamCursorInterface* stream = m_stream->CreateNewCursor();
	DecoderCursorInterface* decoder = stream ? m_decoder->CreateNewCursor(stream) : nullptr;
	if (!decoder)
	{
		if (stream)
			m_stream->DestroyCursor(stream);
		return false;
	}
	TrackParams format = decoder->m_trackParams;
	const int64_t size = format.TotalBytes();
	unsigned char* buffer = nullptr;
	int decoded = 0;
	// Decode takes its size as an int, so a larger total is refused before allocation.
	if (format.numChannels >= 1 && size >= 1 && size <= INT_MAX)
		buffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(size)));
	if (buffer)
		decoded = decoder->Decode(buffer, int(size));
	m_decoder->DestroyCursor(decoder);
	m_stream->DestroyCursor(stream);
	if (decoded < 1)
	{
		AuvraFree(buffer);
		return false;
	}
	// The new source holds what the decoder produced, not what the header promised.
	format.numSamples = int32_t(decoded / format.FrameBytes());
	// With 4-byte frames, 40000 decoded bytes give 10000 samples, and the stream's size is the
	// same 40000.
	StreamMemoryBufferParams params = {buffer, decoded, false, true};
	StreamInterface* pcm = AuvraNew<StreamMemoryBuffer>(params);
	DecoderInterface* raw = pcm ? AuvraNew<DecoderRaw>(&format) : nullptr;
	if (!raw)
	{
		// Once pcm exists it owns the buffer, so deleting it is the whole release; freeing the
		// buffer as well would release it twice.
		if (pcm)
			AuvraDelete(pcm);
		else
			AuvraFree(buffer);
		return false;
	}
	// Nothing in the object changes until both replacements exist, so an earlier failure keeps the
	// old decoder, stream and format.
	AuvraDelete(m_decoder);
	m_decoder = raw;
	AuvraDelete(m_stream);
	m_stream = pcm;
	m_format = format;
	return true;
}

} // namespace auvra
