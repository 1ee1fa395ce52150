// The engine's data sources: loading, conversions, queries, release and the source pass.

#include <climits>

#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/EmitterObj.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace auvra
{

namespace
{

// Keeps the low 16 bits of the loading flags as the load kind: 0x10002 becomes 2.
const AuvraSourceLoadingFlags kLoadKindMask = 0xFFFF;

// A group outside the range is logged and replaced by 0, so the source is still created: group -1
// ends up in group 0.
int checkedGroup(int group)
{
	if (group >= 0 && group < kAuvraGroupCount)
		return group;
	LogError("data source: group %d is outside 0..%d, group 0 is used", group, kAuvraGroupCount - 1);
	return 0;
}

//! The format a fresh decoder cursor reports over a fresh stream cursor; channels 0 when
//! either cursor cannot be made.
TrackParams probeFormat(StreamInterface* stream, DecoderInterface* decoder)
{
	TrackParams format = {0, 0, 0, 0};
	StreamCursorInterface* streamCursor = stream->CreateNewCursor();
	if (!streamCursor)
		return format;
	if (DecoderCursorInterface* decoderCursor = decoder->CreateNewCursor(streamCursor))
	{
		// Copied out before the cursor that holds it is destroyed.
		format = decoderCursor->m_trackParams;
		decoder->DestroyCursor(decoderCursor);
	}
	// The stream cursor goes last, since the decoder cursor was built on top of it.
	stream->DestroyCursor(streamCursor);
	return format;
}

} // namespace

// Creates the stream first and the decoder second. Until both exist this method has to clean up;
// after that LoadWith takes over both, whether it succeeds or not.
DataHandle AuvraEngineInternal::LoadDataSource(int streamType, void* streamParam, int decoderType, void* decoderParam,
	int group)
{
	StreamInterface* stream = CreateStream(streamType, streamParam);
	if (!stream)
		return DataHandle();
	DecoderInterface* decoder = CreateDecoder(decoderType, decoderParam);
	if (!decoder)
	{
		AuvraDelete(stream);
		return DataHandle();
	}
	return LoadWith(stream, decoder, group);
}

// Takes ownership of the stream and the decoder and deletes both when the probe finds nothing
// playable. The probe uses cursors of its own, so the new source starts with none open. A source
// that passes is ready at once and skips the work queue.
DataHandle AuvraEngineInternal::LoadWith(StreamInterface* stream, DecoderInterface* decoder, int group)
{
	const TrackParams format = probeFormat(stream, decoder);
	if (format.numChannels < 1 || !format.HasPlayableRate())
	{
		LogError("data source: the decoder finds %d channels at %d Hz in the stream", format.numChannels,
			format.samplingRate);
		AuvraDelete(decoder);
		AuvraDelete(stream);
		return DataHandle();
	}
	return AddDataObject(stream, decoder, format, group, DataObj::STATE_READY, 0);
}

// The common end of the immediate and the deferred load. It owns the stream and the decoder from
// the call on, and deletes them if the source cannot be allocated.
DataHandle AuvraEngineInternal::AddDataObject(StreamInterface* stream, DecoderInterface* decoder,
	const TrackParams& format, int group, int32_t state, int32_t loadKind)
{
	const int64_t id = GetFreeDataObjectId();
	const uint32_t slot = TakeSlot();
	DataObj* source = AuvraNew<DataObj>(id, int32_t(slot), checkedGroup(group), format, stream, decoder, state, loadKind);
	if (!source)
	{
		LogError("data source: no memory for the source");
		AuvraDelete(decoder);
		AuvraDelete(stream);
		return DataHandle();
	}
	// Made before the source is added, while no other thread can reach it yet.
	DataHandle handle = MakeDataHandle(source);
	{
		// New sources go to the pending table, so a load does not need write access to the main
		// one; UpdateSources merges them later.
		AccessController::Write pending(m_pendingDataAccess);
		m_pendingData.Add(source);
	}
	return handle;
}

// Returns a handle to a source that is not ready yet. The stream and decoder objects are made
// here, so a bad type fails at once with an empty handle, while the probing and loading are left
// to the source's Update in a source pass.
DataHandle AuvraEngineInternal::LoadDataSourceAsync(int streamType, void* streamParam, int decoderType,
	void* decoderParam, int group, AuvraSourceLoadingFlags flags)
{
	StreamInterface* stream = CreateStream(streamType, streamParam);
	if (!stream)
		return DataHandle();
	DecoderInterface* decoder = CreateDecoder(decoderType, decoderParam);
	if (!decoder)
	{
		AuvraDelete(stream);
		return DataHandle();
	}
	// The format is unknown until the load has run; GetDuration answers 0 and NewEmitter refuses
	// the source as long as it is not ready.
	const TrackParams none = {0, 0, 0, 0};
	DataHandle handle =
		AddDataObject(stream, decoder, none, group, DataObj::STATE_LOAD_PENDING, int32_t(flags & kLoadKindMask));
	AccessController::Read access(m_dataAccess);
	// Looked up again through the handle, because no gate was held since the source was added.
	if (DataObj* source = GetDataObject(handle))
		QueueDataObject(source);
	return handle;
}

// Copies the encoded bytes of a ready source into memory and opens them with a decoder of the same
// type. The original source is not changed or released; the caller ends up with two.
DataHandle AuvraEngineInternal::ConvertToRamBufferSource(DataHandle& handle)
{
	unsigned char* buffer = nullptr;
	int got = 0;
	DecoderInterface* decoder = nullptr;
	int group = 0;
	{
		AccessController::Read access(m_dataAccess);
		DataObj* source = GetDataObject(handle);
		if (!source || !source->IsReady() || !source->GetStream() || !source->GetDecoder())
			return DataHandle();
		StreamInterface* stream = source->GetStream();
		StreamCursorInterface* cursor = stream->CreateNewCursor();
		const int size = stream->Size();
		// A stream that reports no size cannot be copied this way, so the conversion gives up and
		// returns its cursor.
		if (!cursor || size < 1)
		{
			if (cursor)
				stream->DestroyCursor(cursor);
			return DataHandle();
		}
		buffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(size)));
		// Seek answers 0 on success. If the allocation or the seek fails, got stays 0, no decoder
		// is made and the method returns an empty handle.
		if (buffer && cursor->Seek(0, 0) == 0)
			got = cursor->Read(buffer, size);
		stream->DestroyCursor(cursor);
		// The decoder is made while the old source is certainly alive: its parameter block
		// belongs to the old decoder. A native-container source reports 4, an empty type.
		if (got >= 1)
			decoder = CreateDecoder(source->GetDecoder()->GetType(), source->GetDecoder()->GetParam());
		group = source->GetGroup();
	}
	if (!decoder)
	{
		AuvraFree(buffer);
		return DataHandle();
	}
	// The copy is as long as what was read.
	StreamMemoryBufferParams params = {buffer, got, false, true};
	StreamInterface* stream = CreateStream(0, &params);
	if (!stream)
	{
		// The stream did not come into being, so the buffer still belongs to this method.
		AuvraFree(buffer);
		AuvraDelete(decoder);
		return DataHandle();
	}
	return LoadWith(stream, decoder, group);
}

// Decodes a whole ready source into one buffer and opens the result as raw samples, trading memory
// for decoding work during playback. As in ConvertToRamBufferSource, the original stays as it is,
// and the data gate is open again before the new source is built.
DataHandle AuvraEngineInternal::ConvertToRawSource(DataHandle& handle)
{
	unsigned char* buffer = nullptr;
	int decoded = 0;
	TrackParams format = {0, 0, 0, 0};
	int group = 0;
	{
		AccessController::Read access(m_dataAccess);
		DataObj* source = GetDataObject(handle);
		if (!source || !source->IsReady() || !source->GetStream())
			return DataHandle();
		StreamInterface* stream = source->GetStream();
		DecoderInterface* decoder = source->GetDecoder();
		StreamCursorInterface* streamCursor = stream->CreateNewCursor();
		DecoderCursorInterface* decoderCursor =
			streamCursor && decoder ? decoder->CreateNewCursor(streamCursor) : nullptr;
		if (!decoderCursor)
		{
			if (streamCursor)
				stream->DestroyCursor(streamCursor);
			return DataHandle();
		}
		format = decoderCursor->m_trackParams;
		const int64_t size = format.TotalBytes();
		// Decode takes its size as an int, so a result above INT_MAX bytes is refused here rather
		// than cut off by the cast.
		if (format.numChannels >= 1 && size >= 1 && size <= INT_MAX)
			buffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(size)));
		if (buffer && decoderCursor->Seek(0) == 0)
			decoded = decoderCursor->Decode(buffer, int(size));
		decoder->DestroyCursor(decoderCursor);
		stream->DestroyCursor(streamCursor);
		group = source->GetGroup();
	}
	if (decoded < 1)
	{
		AuvraFree(buffer);
		return DataHandle();
	}
	// The new source describes what the decoder produced, not what the header promised.
	format.numSamples = int32_t(decoded / format.FrameBytes());
	StreamMemoryBufferParams params = {buffer, decoded, false, true};
	StreamInterface* stream = CreateStream(0, &params);
	if (!stream)
	{
		AuvraFree(buffer);
		return DataHandle();
	}
	// The raw decoder receives the corrected format as its parameter, since the bytes themselves
	// carry no header.
	DecoderInterface* raw = CreateDecoder(0, &format);
	if (!raw)
	{
		// The stream has taken over the buffer by now, so deleting the stream is enough and the
		// buffer is not freed separately.
		AuvraDelete(stream);
		return DataHandle();
	}
	return LoadWith(stream, raw, group);
}

// Only marks the source and queues it. The deletion happens in UpdateSources, once ShouldDie
// agrees.
void AuvraEngineInternal::ReleaseDatasource(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
	{
		source->NeedToDie();
		QueueDataObject(source);
	}
}

// Covers the pending table as well, so a source loaded since the last pass is not missed. Marking
// does not alter the tables, which is why read access is enough for both walks.
void AuvraEngineInternal::ReleaseDatasource(uint32_t groupMask)
{
	AccessController::Read access(m_dataAccess);
	for (const auto& entry : m_data)
	{
		DataObj* source = static_cast<DataObj*>(entry.second);
		if (source->IsGroup(groupMask))
		{
			source->NeedToDie();
			QueueDataObject(source);
		}
	}
	AccessController::Read pending(m_pendingDataAccess);
	for (const auto& entry : m_pendingData)
	{
		DataObj* source = static_cast<DataObj*>(entry.second);
		if (source->IsGroup(groupMask))
		{
			source->NeedToDie();
			QueueDataObject(source);
		}
	}
}

// Gives 0 both for a missing source and for one that is still loading.
float AuvraEngineInternal::GetDuration(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	DataObj* source = GetDataObject(handle);
	return source && source->IsReady() ? source->GetDuration() : 0.0f;
}

bool AuvraEngineInternal::IsValid(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	return GetDataObject(handle) != nullptr;
}

bool AuvraEngineInternal::IsReady(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	DataObj* source = GetDataObject(handle);
	return source && source->IsReady();
}

int AuvraEngineInternal::GetAllDataSources(DataHandle* handles, int capacity)
{
	if (!handles || capacity <= 0)
		return 0;
	int filled = 0;
	// Both gates are held, main before pending: assigning a handle counts through the
	// engine, which asks for data read access again.
	AccessController::Read access(m_dataAccess);
	for (const auto& entry : m_data)
	{
		if (filled >= capacity)
			return filled;
		handles[filled++] = MakeDataHandle(entry.second);
	}
	AccessController::Read pending(m_pendingDataAccess);
	for (const auto& entry : m_pendingData)
	{
		if (filled >= capacity)
			break;
		handles[filled++] = MakeDataHandle(entry.second);
	}
	return filled;
}

// Appends handles for the table entries whose id is in the list and returns the new total. They
// come out in table order, and the inner break keeps an id listed twice from giving two handles.
int AuvraEngineInternal::FillEmitterHandles(const HandlableContainer& table, const AuvraVector<int64_t>& ids,
	EmitterHandle* handles, int filled, int capacity)
{
	for (const auto& entry : table)
	{
		if (filled >= capacity)
			break;
		for (int64_t id : ids)
			if (id == entry.first)
			{
				handles[filled++] = MakeEmitterHandle(entry.second);
				break;
			}
	}
	return filled;
}

int AuvraEngineInternal::GetEmitterHandles(DataHandle& handle, EmitterHandle* handles, int capacity)
{
	if (!handles || capacity <= 0)
		return 0;
	AccessController::Read access(m_dataAccess);
	DataObj* source = GetDataObject(handle);
	if (!source)
		return 0;
	// A copy, so the list does not change while the two tables are searched.
	const AuvraVector<int64_t> ids = source->GetEmitterIds();
	AccessController::Read emitters(m_emitterAccess);
	int filled = FillEmitterHandles(m_emitters, ids, handles, 0, capacity);
	AccessController::Read pending(m_pendingEmitterAccess);
	// Continues after the handles already written: with a capacity of 4 and 3 found in the main
	// table, at most 1 more is added.
	return FillEmitterHandles(m_pendingEmitters, ids, handles, filled, capacity);
}

// Gives -1 for a missing source, so a uid of -1 cannot be told from that.
int AuvraEngineInternal::GetUid(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	DataObj* source = GetDataObject(handle);
	return source ? source->GetUid() : -1;
}

void AuvraEngineInternal::SetUid(DataHandle& handle, int uid)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
		source->SetUid(uid);
}

void AuvraEngineInternal::SetPriorityBankId(DataHandle& handle, int bank)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
		source->SetPriorityBankId(bank);
}

DataHandleUserData AuvraEngineInternal::GetUserData(DataHandle& handle)
{
	AccessController::Read access(m_dataAccess);
	DataObj* source = GetDataObject(handle);
	return source ? source->GetUserData() : -1;
}

void AuvraEngineInternal::SetUserData(DataHandle& handle, DataHandleUserData& data)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
		source->SetUserData(data);
}

// Takes the oldest entry, or null when the queue is empty. The source is still marked as queued
// afterwards; ReclaimOrLoad clears that mark.
DataObj* AuvraEngineInternal::TakeQueued()
{
	Mutex::Scoped lock(m_workQueueMutex);
	if (m_workQueue.empty())
		return nullptr;
	DataObj* source = m_workQueue.front();
	m_workQueue.pop_front();
	return source;
}

// One source pass: merges the new sources, then handles the work queue entry by entry. A suspended
// engine does neither, so deferred loads and releases wait until it resumes.
void AuvraEngineInternal::UpdateSources()
{
	if (IsSuspended())
		return;
	{
		AccessController::Write access(m_dataAccess);
		AccessController::Write pending(m_pendingDataAccess);
		if (!m_pendingData.empty())
		{
			m_data.Merge(m_pendingData);
			m_pendingData.Forget();
		}
	}
	std::size_t count;
	{
		Mutex::Scoped lock(m_workQueueMutex);
		// The length is fixed before the loop, so sources queued during the pass wait for the next
		// one. With 3 entries of which the first fails to load, 3 are handled and the failed one
		// comes up again later.
		count = m_workQueue.size();
	}
	for (std::size_t i = 0; i < count; ++i)
	{
		// Taken before the source leaves the queue and passed on to ReclaimOrLoad, which has to
		// release it on both of its paths. It is not a scoped lock, so the early return below
		// releases it by hand.
		m_dataAccess.GetWriteAccess();
		DataObj* source = TakeQueued();
		if (!source)
		{
			m_dataAccess.ReleaseWriteAccess();
			return;
		}
		ReclaimOrLoad(source);
	}
}

void AuvraEngineInternal::ReclaimOrLoad(DataObj* source)
{
	// Entered with data write access, which is given back before anything slow runs.
	if (source->ShouldDie())
	{
		DetachDataObject(source->GetId());
		// Bumped while no reader holds the gate, so no lookup can trust the pointer after.
		BumpSlotStamp(uint32_t(source->GetSlot()));
		m_dataAccess.ReleaseWriteAccess();
		ReleaseDataObject(source);
		return;
	}
	{
		Mutex::Scoped lock(m_workQueueMutex);
		// Cleared before Update runs, so that a request arriving during the load can queue the
		// source again.
		source->m_queued = false;
	}
	m_dataAccess.ReleaseWriteAccess();
	// Reading is enough to keep the source from being detached, and other threads can go on using
	// their sources while it loads.
	AccessController::Read access(m_dataAccess);
	source->Update();
	// A failed load goes back on the queue, so the next pass reclaims it.
	if (source->GetState() == DataObj::STATE_FAILED)
		QueueDataObject(source);
}

// Expects a source that is already detached, with no data write access held, since killing its
// emitters asks for data read access. The emitters go first because they hand their cursors back
// to the decoder and the stream, which are deleted next; the source itself goes last.
void AuvraEngineInternal::ReleaseDataObject(DataObj* source)
{
	BumpSlotStamp(uint32_t(source->GetSlot()));
	KillSourceEmitters(source);
	AuvraDelete(source->GetDecoder());
	AuvraDelete(source->GetStream());
	AuvraDelete(source);
}

// Works from the last id backwards until LastEmitterId answers -1. The list shrinks as emitters
// are killed, so it is asked afresh each time instead of being iterated.
void AuvraEngineInternal::KillSourceEmitters(DataObj* source)
{
	for (int64_t id = source->LastEmitterId(); id != -1; id = source->LastEmitterId())
	{
		Handlable* emitter;
		{
			// Held only for the detaching. KillEmitter runs after it is released, because its
			// teardown takes data access.
			AccessController::Write access(m_emitterAccess);
			emitter = DetachEmitterObject(id);
			if (emitter)
				BumpSlotStamp(uint32_t(emitter->GetSlot()));
		}
		if (emitter)
			KillEmitter(static_cast<EmitterObj*>(emitter));
		// The kill unregisters it; an id whose emitter is already gone goes here.
		source->UnregisterEmitter(id);
	}
}

} // namespace auvra
