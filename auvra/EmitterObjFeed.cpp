// How an emitter keeps its output source supplied: chunk size and buffers, the deferred
// open of emitters made asynchronously, the plain and the interactive-music feeds and the
// play cursor.

#include <climits>
#include <cstring>

#include "auvra/AuvraTrace.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/DriverSourceInterface.h"
#include "auvra/EmitterObj.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

int EmitterObj::ChunkSize(DriverSourceInterface* output, DecoderCursorInterface* cursor, bool cutReferenceSize)
{
	if (!output || !cursor)
		return 0;
	const TrackParams& f = cursor->m_trackParams;
	const int64_t frame = f.FrameBytes();
	int64_t size;
	const bool reference = output->AllowBufferReference() && cursor->AllowBufferReference();
	if (reference)
		size = int64_t(f.numSamples) * f.bitsPerSample / 8;
	else
		size = int64_t(f.samplingRate) * frame / 4;
	if (frame > 0 && (!reference || cutReferenceSize))
		size -= size % frame;
	// An oversized result becomes the largest whole number of frames that fits an int. Callers
	// treat 0 as failure.
	return int(size > INT_MAX ? INT_MAX - INT_MAX % (frame > 0 ? frame : 1) : (size < 0 ? 0 : size));
}

bool EmitterObj::SetupBuffers()
{
	m_buffers.clear();
	m_currentBuffer = 0;
	const bool lends = m_cursor->AllowBufferReference();
	int wanted = 1;
	// A source that plays memory in place needs one buffer more than it queues, so the one being
	// filled is not still queued: 4 queued chunks need 5 buffers.
	if (m_outputSource->AllowBufferReference() && !lends)
		wanted = m_outputSource->GetBufferCount() + 1;
	if (lends)
		m_buffers.push_back(nullptr);
	else
		for (int i = 0; i < wanted; ++i)
		{
			unsigned char* buffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(m_bufferSize)));
			if (!buffer)
				break;
			m_buffers.push_back(buffer);
		}
	m_bufferCount = int32_t(m_buffers.size());
	if (m_bufferCount == 0)
	{
		LogError("emitter %lld: no buffer of %d bytes", static_cast<long long>(m_id), int(m_bufferSize));
		m_needToDie = true;
		return false;
	}
	return true;
}

void EmitterObj::FailLoad()
{
	m_state = STATE_FAILED;
	m_needToDie = true;
}

// Runs under Update's lock. Each failing step undoes the ones before it and fails the emitter for
// good. A data source that is not ready counts as a failure, not as a reason to wait.
bool EmitterObj::LoadAsync()
{
	if (!m_dataSource || !m_outputSource || !m_dataSource->IsReady())
	{
		FailLoad();
		return false;
	}
	StreamInterface* stream = m_dataSource->GetStream();
	DecoderInterface* decoder = m_dataSource->GetDecoder();
	StreamCursorInterface* streamCursor = stream && decoder ? stream->CreateNewCursor() : nullptr;
	if (!streamCursor)
	{
		FailLoad();
		return false;
	}
	m_cursor = decoder->CreateNewCursor(streamCursor);
	if (!m_cursor)
	{
		stream->DestroyCursor(streamCursor);
		FailLoad();
		return false;
	}
	m_bufferSize = ChunkSize(m_outputSource, m_cursor, false);
	if (m_bufferSize <= 0)
	{
		// The decoder cursor goes first because it was created on top of the stream cursor.
		decoder->DestroyCursor(m_cursor);
		stream->DestroyCursor(streamCursor);
		m_cursor = nullptr;
		FailLoad();
		return false;
	}
	return SetupBuffers();
}

void EmitterObj::ProcessNonNativeData()
{
	if (!m_outputSource->NeedData() || !m_cursor->HasData())
		return;
	FeedNextChunk();
}

void EmitterObj::FeedNextChunk()
{
	if (m_bufferCount < 1)
	{
		// Becomes the real state when CarryOutRequest runs later in the same tick.
		m_requestedState = STATE_FAILED;
		return;
	}
	unsigned char*& slot = m_buffers[std::size_t(m_currentBuffer)];
	if (!slot && !m_cursor->AllowBufferReference())
	{
		m_requestedState = STATE_FAILED;
		return;
	}
	void* data = slot;
	// DecodeRef may point data at the cursor's own memory, which is why the slot is written back
	// afterwards.
	const int count = m_cursor->DecodeRef(data, m_bufferSize);
	if (count <= 0)
		return;
	slot = static_cast<unsigned char*>(data);
	m_outputSource->UploadData(slot, count);
	// The ring moves on only after an upload, so an empty decode uses the same slot again. Three
	// buffers go 0, 1, 2, 0.
	m_currentBuffer = (m_currentBuffer + 1) % m_bufferCount;
}

DecoderNativeCursor* EmitterObj::NativeCursor() const
{
	return m_decoderType == kNativeDecoderType ? dynamic_cast<DecoderNativeCursor*>(m_cursor) : nullptr;
}

void EmitterObj::SetInteractiveMusicState(const char* name)
{
	Mutex::Scoped lock(m_mutex);
	DecoderNativeCursor* cursor = NativeCursor();
	if (!cursor || !name)
		return;
	cursor->SetInteractiveMusicState(name);
	// strncpy adds no terminator when the name fills the whole length, hence the next line.
	std::strncpy(m_musicStateName, name, kMusicStateNameLength);
	m_musicStateName[kMusicStateNameLength] = '\0';
	m_musicStateChangePending = true;
}

void EmitterObj::ProcessNativeData()
{
	DecoderNativeCursor* cursor = NativeCursor();
	if (!cursor)
	{
		ProcessNonNativeData();
		return;
	}
	if (m_musicStateChangePending && m_restart)
	{
		// Not playing: a clean start under the new state.
		cursor->Reset();
		// The state given earlier is repeated because the cursor has just been reset.
		cursor->SetInteractiveMusicState(m_musicStateName);
		m_outputSource->Reset();
		m_currentBuffer = 0;
		m_musicStateChangePending = false;
	}
	else if (m_musicStateChangePending)
	{
		m_musicStateChangePending = false;
		int buffersFreed = 0;
		int bytesFreed = 0;
		// The cursor's rewind limit caps what may be dropped, since all of it must be decoded
		// again.
		m_outputSource->FreeDisposableData(cursor->GetRewindLimit(), buffersFreed, bytesFreed);
		if (bytesFreed > 0)
		{
			// The dropped audio is decoded again, under the new state.
			buffersFreed %= m_bufferCount > 0 ? m_bufferCount : 1;
			// Steps back around the ring: with 3 buffers, slot 0 and 2 freed, 0 becomes 3 and then
			// 1.
			if (m_currentBuffer < buffersFreed)
				m_currentBuffer += m_bufferCount;
			m_currentBuffer -= buffersFreed;
			// Going back by exactly the dropped bytes joins the new audio to what is still queued.
			cursor->Rewind(bytesFreed);
			unsigned char* slot = m_bufferCount > 0 ? m_buffers[std::size_t(m_currentBuffer)] : nullptr;
			if (slot && m_outputSource->NeedData())
			{
				const int count = cursor->Decode(slot, m_bufferSize);
				if (count > 0)
				{
					m_outputSource->UploadData(slot, count);
					m_currentBuffer = (m_currentBuffer + 1) % m_bufferCount;
				}
			}
			return;
		}
	}
	if (m_outputSource->NeedData() && cursor->HasData())
		FeedNextChunk();
}

void EmitterObj::SetPlayCursor(float seconds)
{
	Mutex::Scoped lock(m_mutex);
	if (!m_outputSource || !m_cursor || m_cursor->m_trackParams.numSamples <= 0 ||
		m_decoderType == kNativeDecoderType)
		return;
	const float at = float(m_cursor->m_trackParams.samplingRate) * (seconds > 0.0f ? seconds : 0.0f);
	// Limited before the cast, since converting a float beyond the unsigned range is undefined.
	const unsigned sample = at < float(UINT_MAX) ? unsigned(at) : UINT_MAX;
	// The reset must precede the offset, which counts from the last reset. Source and cursor then
	// move to the same place: 1.5 s at 44100 Hz is sample 66150, or byte 264600 with 4-byte
	// frames.
	m_outputSource->Reset();
	m_outputSource->SetByteOffset(int(FrameBytes() * sample > INT_MAX ? INT_MAX : FrameBytes() * sample));
	m_cursor->Seek(sample);
	if (m_requestedState == STATE_PAUSED)
		m_requestedState = STATE_STOPPED;
}

float EmitterObj::GetPlayCursor()
{
	Mutex::Scoped lock(m_mutex);
	if (m_totalBytes < 1 || !m_outputSource)
		return 0.0f;
	// The remainder folds repeated loops into one pass: 2500 bytes played of a 1000-byte sound
	// count as 500.
	return float(m_outputSource->GetByteOffset() % m_totalBytes) / float(m_bytesPerSecond);
}

void EmitterObj::FreeBuffers()
{
	Mutex::Scoped lock(m_mutex);
	// Borrowed slots point into the cursor's own memory.
	if (!m_cursor || !m_cursor->AllowBufferReference())
		for (unsigned char* buffer : m_buffers)
			AuvraFree(buffer);
	// Emptying the list and clearing both strings lets a second call find nothing to free.
	m_buffers.clear();
	m_bufferCount = 0;
	AuvraFree(m_appliedEffect);
	AuvraFree(m_pendingEffect);
	m_appliedEffect = m_pendingEffect = nullptr;
}

} // namespace auvra
