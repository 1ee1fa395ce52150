/*
 * Plays one piece through a sub-decoder and keeps two snapshots of it, so that decoded audio can
 * be taken back and made again. Decode takes a snapshot when one is due, applies at most one
 * queued state, decodes and advances three byte counters; Rewind uses these to pick a snapshot and
 * replay from it. The cursor's mutex guards the state queue alone, so decoding, rewinding and
 * resetting belong to one thread at a time.
 */
#include "auvra/DecoderNativeCursor.h"

#include <cstring>
#include <utility>

#include "auvra/AuvraNativeSubDecoderIMAADPCM.h"
#include "auvra/AuvraNativeSubDecoderPCM.h"
#include "auvra/DecoderNative.h"
#include "auvra/NativeSubDecoderState.h"

namespace auvra
{

DecoderNativeCursor::DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* stream)
	: DecoderCursorInterface(decoder, stream), m_native(decoder), m_playlists(nullptr), m_subDecoder(nullptr),
	  m_decodeCount(0), m_olderSnapshot(nullptr), m_newerSnapshot(nullptr), m_bytesSinceOlder(0),
	  m_bytesSinceNewer(0), m_snapshotInterval(0), m_bytesSinceState(0)
{
	if (!m_native)
		return;
	{
		// Held through the whole parse, so a second cursor waits and then finds the tables filled.
		// A refused file leaves m_needsParsing set, and the next cursor tries again.
		Mutex::Scoped lock(m_native->m_parseMutex);
		if (m_native->m_needsParsing)
		{
			if (!ParseFile())
				return;
			m_native->m_needsParsing = false;
		}
	}
	m_playlists = AuvraNew<NativePlaylistsManager>(m_native->m_playlists);
	if (m_playlists && m_playlists->IsValid())
		CreateSubDecoder();
}

DecoderNativeCursor::~DecoderNativeCursor()
{
	// The sub-decoder was built on a reference to the playlists, so they are destroyed last.
	AuvraDelete(m_subDecoder);
	AuvraDelete(m_olderSnapshot);
	AuvraDelete(m_newerSnapshot);
	AuvraDelete(m_playlists);
}

void DecoderNativeCursor::CreateSubDecoder()
{
	const uint16_t format = m_native->m_chunks.format.format;
	if (format == 1)
		m_subDecoder = AuvraNew<AuvraNativeSubDecoderPCM>(m_streamCursor, *m_native, *m_playlists);
	else if (format == 17)
		m_subDecoder = AuvraNew<AuvraNativeSubDecoderIMAADPCM>(m_streamCursor, *m_native, *m_playlists);
	if (!m_subDecoder)
		return;
	m_olderSnapshot = AuvraNew<NativeSubDecoderState>(*m_playlists);
	m_newerSnapshot = AuvraNew<NativeSubDecoderState>(*m_playlists);
	const TrackParams params = m_subDecoder->GetTrackParams();
	// Rewinding needs both snapshots; if either is missing the cursor becomes unusable and its
	// track parameters stay 0.
	if (!m_olderSnapshot || !m_newerSnapshot || !m_olderSnapshot->IsValid() || !m_newerSnapshot->IsValid() ||
		params.numChannels < 1 || !params.HasPlayableRate())
	{
		AuvraDelete(m_subDecoder);
		m_subDecoder = nullptr;
		return;
	}
	m_trackParams = params;
	// One second of 16-bit output in bytes: 2 channels at 48000 Hz give 192000.
	m_snapshotInterval = int32_t(float(params.numChannels) * float(params.samplingRate) * 1000.0f / 500.0f);
}

void DecoderNativeCursor::TakeSnapshot()
{
	// The older object is reused for the new snapshot, and its counter moves along with it.
	std::swap(m_olderSnapshot, m_newerSnapshot);
	m_subDecoder->GetState(m_newerSnapshot);
	m_bytesSinceOlder = m_bytesSinceNewer;
	m_bytesSinceNewer = 0;
}

int DecoderNativeCursor::Decode(void* buffer, int bytes)
{
	if (!m_subDecoder || !buffer || bytes <= 0)
		return 0;
	// Taken before the second call, then whenever this request would pass the interval: with
	// 190000 bytes since the newer one and an interval of 192000, a request for 4096 takes one
	// first.
	if (m_decodeCount == 1 || int64_t(bytes) + m_bytesSinceNewer > m_snapshotInterval)
		TakeSnapshot();
	const int32_t state = GetStateIndex();
	if (state >= 0)
	{
		m_subDecoder->SetState(state);
		m_bytesSinceState = 0;
	}
	else if (m_decodeCount == 0)
		m_subDecoder->SetState(0);
	const int n = m_subDecoder->Decode(buffer, bytes);
	// The first call is not counted, as the regular snapshots begin with the second.
	if (m_decodeCount != 0)
	{
		m_bytesSinceOlder += n;
		m_bytesSinceNewer += n;
		m_bytesSinceState += n;
	}
	if (m_decodeCount < 2)
		++m_decodeCount;
	return n;
}

bool DecoderNativeCursor::HasData()
{
	return m_subDecoder && m_subDecoder->HasData();
}

int DecoderNativeCursor::Reset()
{
	if (!m_subDecoder)
		return 0;
	m_subDecoder->Reset();
	m_decodeCount = 0;
	m_bytesSinceOlder = m_bytesSinceNewer = m_bytesSinceState = 0;
	Mutex::Scoped lock(m_stateMutex);
	m_pendingStates.clear();
	return 0;
}

int DecoderNativeCursor::GetRewindLimit()
{
	// Take snapshots 250000 and 60000 bytes back. A state change 20000 back gives a limit of 0,
	// one 100000 back gives 60000, and one 300000 back gives 250000.
	if (m_bytesSinceNewer > m_bytesSinceState)
		return 0;
	if (m_bytesSinceState >= m_bytesSinceOlder)
		return m_bytesSinceOlder;
	return m_bytesSinceNewer;
}

void DecoderNativeCursor::Rewind(int bytes)
{
	// Further back than the limit would replay without a state change already applied.
	if (!m_subDecoder || bytes <= 0 || m_decodeCount < 2 || bytes > GetRewindLimit())
		return;
	int32_t skip;
	if (bytes <= m_bytesSinceNewer)
	{
		m_subDecoder->SetState(m_newerSnapshot);
		// 60000 bytes past the snapshot, a rewind of 10000 restores it and replays 50000.
		skip = m_bytesSinceNewer - bytes;
	}
	else if (bytes <= m_bytesSinceOlder)
	{
		m_subDecoder->SetState(m_olderSnapshot);
		skip = m_bytesSinceOlder - bytes;
	}
	else
		return;
	if (skip > 0)
		m_subDecoder->EmulateDecode(skip);
	// The position is that much nearer to both snapshots and to the last state change.
	m_bytesSinceOlder -= bytes;
	m_bytesSinceNewer -= bytes;
	m_bytesSinceState -= bytes;
}

int DecoderNativeCursor::Seek(unsigned position)
{
	return m_subDecoder ? m_subDecoder->Seek(position) : -1;
}

void DecoderNativeCursor::SetInteractiveMusicState(const char* name)
{
	if (!m_native || !name)
		return;
	Mutex::Scoped lock(m_stateMutex);
	const auto found = m_native->m_stateNames.find(AuvraString(name));
	if (found != m_native->m_stateNames.end())
		m_pendingStates.push_back(found->second);
}

int32_t DecoderNativeCursor::GetStateIndex()
{
	Mutex::Scoped lock(m_stateMutex);
	if (m_pendingStates.empty())
		return -1;
	const int32_t state = m_pendingStates.front();
	// One state leaves per call, so two names queued together take effect in two successive Decode
	// calls.
	m_pendingStates.pop_front();
	return state;
}

} // namespace auvra
