// The engine's emitters: creation, the control operations on handles, 3D values and the one
// destruction path.

#include <cstring>

#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DriverInterface.h"
#include "auvra/DriverSourceInterface.h"
#include "auvra/EmitterObj.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

namespace
{

// The answer of GetPriority for a handle that finds no emitter. It is -2^30, so it stays apart
// from a real priority of 0.
const int kPriorityWithoutEmitter = -1073741824;

// Returns a decoder cursor and the stream cursor under it to whoever made them. If the source no
// longer has its decoder or stream, the matching cursor is deleted directly, so neither leaks. The
// source and the cursor must not be null.
void giveBack(DataObj* source, DecoderCursorInterface* cursor)
{
	// Fetched first, because the decoder cursor that knows it is gone after the next step.
	StreamCursorInterface* streamCursor = cursor->GetStreamCursor();
	if (source->GetDecoder())
		source->GetDecoder()->DestroyCursor(cursor);
	else
		AuvraDelete(cursor);
	if (!streamCursor)
		return;
	if (source->GetStream())
		source->GetStream()->DestroyCursor(streamCursor);
	else
		AuvraDelete(streamCursor);
}

} // namespace

// Gives null when the handle leads to no emitter, and the callers turn that into a no-op or a
// default answer. The caller must hold the emitter gate for as long as it uses the pointer, since
// a kill detaches the emitter under write access.
EmitterObj* AuvraEngineInternal::FindEmitter(Handle& handle)
{
	return static_cast<EmitterObj*>(GetEmitterObject(handle));
}

EmitterHandle AuvraEngineInternal::CreateEmitter(DataHandle& handle, int priority, void* driverParameter)
{
	return NewEmitter(handle, priority, driverParameter, false);
}

EmitterHandle AuvraEngineInternal::CreateEmitterAsync(DataHandle& handle, int priority, void* driverParameter)
{
	return NewEmitter(handle, priority, driverParameter, true);
}

// Builds an emitter in steps: cursors, output source, buffer size, then the object itself. Each
// failure undoes the steps already done and returns an empty handle. A deferred emitter starts
// with no cursor and a buffer size of 0, using the format stored in the source, so creating it
// does not touch the stream.
EmitterHandle AuvraEngineInternal::NewEmitter(DataHandle& handle, int priority, void* driverParameter, bool deferred)
{
	EmitterObj* emitter = nullptr;
	{
		// Held until the emitter is registered with the source, because reclaiming a source needs
		// write access and must not happen while its stream and decoder are in use here.
		AccessController::Read access(m_dataAccess);
		DataObj* source = GetDataObject(handle);
		// A source from LoadDataSourceAsync is refused until its load has finished, for the
		// deferred kind of emitter as well.
		if (!source || !source->IsReady() || !source->GetStream() || !source->GetDecoder())
			return EmitterHandle();
		StreamInterface* stream = source->GetStream();
		DecoderInterface* decoder = source->GetDecoder();
		EmitterObj::Setup setup = {priority, source->GetPriorityBankId(), 0, nullptr, nullptr, source,
			source->GetFormat(), decoder->GetType(), deferred};
		if (!deferred)
		{
			StreamCursorInterface* streamCursor = stream->CreateNewCursor();
			setup.cursor = streamCursor ? decoder->CreateNewCursor(streamCursor) : nullptr;
			if (!setup.cursor)
			{
				// Only the stream cursor can exist here, so it goes straight back to the stream;
				// giveBack needs a decoder cursor.
				if (streamCursor)
					stream->DestroyCursor(streamCursor);
				LogError("emitter: the data source gives no cursor");
				return EmitterHandle();
			}
			// The fresh cursor's own format replaces the one stored in the source, and the output
			// source below is created from it.
			setup.format = setup.cursor->m_trackParams;
		}
		// Without a driver, or with a format of 0 channels, outputSource stays null and the check
		// below ends the creation.
		if (setup.format.numChannels >= 1 && m_driver)
			setup.outputSource = m_driver->CreateDriverSource(&setup.format, driverParameter, priority);
		if (setup.outputSource && !deferred)
			setup.bufferSize = EmitterObj::ChunkSize(setup.outputSource, setup.cursor, true);
		// The buffer size counts only for an immediate emitter; a deferred one still has 0 here
		// and must not be rejected for it.
		if (!setup.outputSource || (!deferred && setup.bufferSize <= 0))
		{
			LogError("emitter: no output source for the data source");
			if (setup.outputSource)
				m_driver->DestroyDriverSource(setup.outputSource);
			if (setup.cursor)
				giveBack(source, setup.cursor);
			return EmitterHandle();
		}
		const int64_t id = GetFreeEmitterObjectId();
		emitter = AuvraNew<EmitterObj>(id, int32_t(TakeSlot()), setup);
		if (!emitter)
		{
			LogError("emitter: no memory for the emitter");
			m_driver->DestroyDriverSource(setup.outputSource);
			if (setup.cursor)
				giveBack(source, setup.cursor);
			return EmitterHandle();
		}
		// The emitter starts in its source's group, so group gains and group operations reach it
		// without a separate SetGroup call.
		emitter->SetGroup(source->GetGroup());
		// The source keeps the id and not the pointer; KillSourceEmitters later uses these ids to
		// take the emitters down before the source is deleted.
		source->RegisterEmitter(id);
	}
	// The handle is made while the emitter is still known only to this call. Once it has been
	// added, another thread can find it and kill it, so the pointer is not used again.
	EmitterHandle created = MakeEmitterHandle(emitter);
	AddEmitterObject(emitter);
	return created;
}

// Does nothing for an emitter outside a bank, so the stop and kill paths can call it without
// checking. The in-bank flag has to match what the bank really holds, because it alone decides
// whether the removal runs.
void AuvraEngineInternal::TakeOutOfBank(EmitterObj* emitter)
{
	if (!emitter->IsInBank())
		return;
	m_priorityBanks.RemoveEmitter(emitter->GetPriorityBank(), emitter);
	emitter->SetInBank(false);
}

// Starts or restarts an emitter, provided that its priority bank accepts it. Play and
// PlayAllEmitters both come through here with the emitter gate held for reading; a null emitter is
// ignored.
void AuvraEngineInternal::PlayEmitter(EmitterObj* emitter, bool loop, float fade)
{
	Trace("      [qdr] start of play internal.\n");
	if (!emitter)
		return;
	Trace("      [qdr] valid emmitter\n");
	if (emitter->IsInBank())
	{
		Trace("      [qdr] is in priority bank.\n");
		// An emitter that is played again gives up its old place first, so that it is not entered
		// in the bank twice.
		TakeOutOfBank(emitter);
	}
	Trace("      [qdr] Valid priority bank\n");
	// The bank may turn the emitter down. It is then stopped with no fade, even if it was already
	// playing, and stays marked as outside the bank.
	if (!m_priorityBanks.AddEmitter(emitter->GetPriorityBank(), emitter))
	{
		Trace("      [qdr] COULD NOT add emmitter... :(\n");
		emitter->SetInBank(false);
		Trace("      [qdr] emmitter stop sound!\n");
		emitter->Stop(0.0f);
		return;
	}
	Trace("      [qdr] adding emmitter success!\n");
	// Playing an emitter that already runs starts it afresh, so it is reset before the new Play.
	if (emitter->IsPlaying())
	{
		Trace("      [qdr] Reset because is playing\n");
		emitter->Reset();
	}
	Trace("      [qdr] calling emmitter Play....\n");
	emitter->Play(fade);
	emitter->SetLoop(loop);
	emitter->SetInBank(true);
}

// The place in the bank is freed before the fade begins: with a fade of 2 seconds another emitter
// can take the place while this one is still fading. The emitter must not be null; callers check
// it first.
void AuvraEngineInternal::StopEmitter(EmitterObj* emitter, float fade)
{
	TakeOutOfBank(emitter);
	emitter->Stop(fade);
}

void AuvraEngineInternal::Play(EmitterHandle& handle, bool loop, float fade)
{
	AccessController::Read access(m_emitterAccess);
	Trace("      [qdr] Play!!!....\n");
	PlayEmitter(FindEmitter(handle), loop, fade);
}

void AuvraEngineInternal::Stop(EmitterHandle& handle, float fade)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		StopEmitter(emitter, fade);
}

// A paused emitter keeps its place in the priority bank, unlike a stopped one, so Resume does not
// have to ask the bank again.
void AuvraEngineInternal::Pause(EmitterHandle& handle, float fade)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Pause(fade);
}

void AuvraEngineInternal::Resume(EmitterHandle& handle, float fade)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Resume(fade);
}

// Detaches the emitter under write access, then destroys it with the gate open again. The teardown
// asks for data access in GiveBackCursors, and this way that wait does not block the users of
// other emitters. When two threads kill the same handle, the second finds nothing to detach and
// returns.
void AuvraEngineInternal::KillEmitter(EmitterHandle& handle)
{
	EmitterObj* emitter;
	{
		AccessController::Write access(m_emitterAccess);
		emitter = static_cast<EmitterObj*>(DetachEmitterObject(handle.GetId()));
		if (!emitter)
			return;
		// Bumped while no reader holds the gate: no cached pointer is trusted after.
		BumpSlotStamp(uint32_t(emitter->GetSlot()));
	}
	emitter->Release();
	KillEmitter(emitter);
}

// Undoes the emitter's ties to its source. This has to run while the source still owns its stream
// and decoder, which is why ReleaseDataObject kills the emitters before it deletes those two.
void AuvraEngineInternal::GiveBackCursors(EmitterObj* emitter)
{
	AccessController::Read access(m_dataAccess);
	DataObj* source = emitter->GetDataSource();
	if (!source)
		return;
	// A deferred emitter may have no cursor yet; it still has to be unregistered below.
	if (DecoderCursorInterface* cursor = emitter->TakeCursor())
		giveBack(source, cursor);
	source->UnregisterEmitter(emitter->GetId());
	// Queued so that a source pass checks ShouldDie again now that one emitter fewer is using the
	// source.
	QueueDataObject(source);
}

// The teardown shared by the handle kill, the reclaiming of dead emitters and the release of a
// source. The emitter must already be out of the tables, because it is deleted at the end and a
// lookup would otherwise return a dangling pointer.
void AuvraEngineInternal::KillEmitter(EmitterObj* emitter)
{
	if (!emitter)
		return;
	BumpSlotStamp(uint32_t(emitter->GetSlot()));
	TakeOutOfBank(emitter);
	// The driver's source is destroyed before FreeBuffers releases the sample memory, so the
	// output ends before its data does.
	DriverSourceInterface* output = emitter->TakeOutputSource();
	if (output && m_driver)
		m_driver->DestroyDriverSource(output);
	emitter->FreeBuffers();
	GiveBackCursors(emitter);
	AuvraDelete(emitter);
}

void AuvraEngineInternal::SetGain(EmitterHandle& handle, float gain, float ramp)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetGain(gain, ramp);
}

float AuvraEngineInternal::GetGain(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetGain() : 0.0f;
}

void AuvraEngineInternal::SetPitch(EmitterHandle& handle, float pitch, float ramp)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetPitch(pitch, ramp);
}

float AuvraEngineInternal::GetPitch(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetPitch() : 0.0f;
}

void AuvraEngineInternal::SetLoop(EmitterHandle& handle, bool loop)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetLoop(loop);
}

void AuvraEngineInternal::SetPriority(EmitterHandle& handle, int priority)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetPriority(priority);
}

int AuvraEngineInternal::GetPriority(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetPriority() : kPriorityWithoutEmitter;
}

void AuvraEngineInternal::SetGroup(EmitterHandle& handle, int group)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetGroup(group);
}

int AuvraEngineInternal::GetGroup(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetGroup() : 0;
}

// The position is given in seconds, as GetPlayCursor reports it.
void AuvraEngineInternal::SetPlayCursor(EmitterHandle& handle, float seconds)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetPlayCursor(seconds);
}

float AuvraEngineInternal::GetPlayCursor(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetPlayCursor() : 0.0f;
}

int AuvraEngineInternal::GetStatus(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetStatus() : 0;
}

// A handle without an emitter counts as done. A caller that polls until done therefore also stops
// waiting when the emitter has been killed, whereas IsPlaying, IsAlive and IsReady answer false
// for it.
bool AuvraEngineInternal::IsDone(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->IsDone() : true;
}

bool AuvraEngineInternal::IsPlaying(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter && emitter->IsPlaying();
}

bool AuvraEngineInternal::IsAlive(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter && emitter->IsAlive();
}

bool AuvraEngineInternal::IsValid(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	return FindEmitter(handle) != nullptr;
}

bool AuvraEngineInternal::IsReady(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter && emitter->IsReady();
}

void AuvraEngineInternal::SetAutoKillAfterDone(EmitterHandle& handle, bool kill)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetAutoKillAfterDone(kill);
}

// Gives -1 for a missing emitter, which looks the same as a stored value of -1; IsValid tells the
// two apart.
EmitterHandleUserData AuvraEngineInternal::GetUserData(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	return emitter ? emitter->GetUserData() : -1;
}

void AuvraEngineInternal::SetUserData(EmitterHandle& handle, EmitterHandleUserData& data)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetUserData(data);
}

// Fills at most capacity handles and returns how many were written. With room for 8, 5 merged and
// 6 pending emitters give 5 + 3 = 8, so a result equal to capacity can mean that more exist.
int AuvraEngineInternal::GetAllEmitters(EmitterHandle* handles, int capacity)
{
	if (!handles || capacity <= 0)
		return 0;
	int filled = 0;
	AccessController::Read access(m_emitterAccess);
	for (const auto& entry : m_emitters)
	{
		if (filled >= capacity)
			return filled;
		handles[filled++] = MakeEmitterHandle(entry.second);
	}
	// The main gate stays held while the pending one is taken, so a merge cannot run in between
	// and make an emitter appear twice or not at all.
	AccessController::Read pending(m_pendingEmitterAccess);
	for (const auto& entry : m_pendingEmitters)
	{
		if (filled >= capacity)
			break;
		handles[filled++] = MakeEmitterHandle(entry.second);
	}
	return filled;
}

// Only the source's id is carried out of the emitter gate. The gate closes before IsValid asks for
// data access, so the two are not held together here.
DataHandle AuvraEngineInternal::GetData(EmitterHandle& handle)
{
	int64_t id = -1;
	{
		AccessController::Read access(m_emitterAccess);
		EmitterObj* emitter = FindEmitter(handle);
		if (emitter && emitter->GetDataSource())
			id = emitter->GetDataSource()->GetId();
	}
	if (id == -1)
		return DataHandle();
	DataHandle data(id, &s_auvraEngineInternal, nullptr, 0, 0);
	// The source may have been reclaimed since its id was read; the caller then gets an empty
	// handle.
	return IsValid(data) ? data : DataHandle();
}

void AuvraEngineInternal::SetDSPEmitterParameter(EmitterHandle& handle, int index, void* value)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetDSPParameter(index, static_cast<const char*>(value));
}

void AuvraEngineInternal::Set3DEmitterParameteri(EmitterHandle& handle, int index, int value)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Set3DParameteri(index, value);
}

void AuvraEngineInternal::Set3DEmitterParameterf(EmitterHandle& handle, int index, float value)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Set3DParameterf(index, value);
}

// Parameter 0 is the integer one and 1 to 7 are floats, so the array is shifted by one: index 3
// takes values[2], the rolloff factor. The order must match Get3DEmitterParameters, which reads
// with the same numbering.
void AuvraEngineInternal::Set3DEmitterParameters(EmitterHandle& handle, const Auvra3DEmitterParameters& p)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	if (!emitter)
		return;
	emitter->Set3DParameteri(0, p.relative);
	const float values[7] = {p.maxDistance, p.referenceDistance, p.rolloffFactor, p.innerConeAngle,
		p.outerConeAngle, p.outerConeGain, p.unused};
	for (int i = 1; i <= 7; ++i)
		emitter->Set3DParameterf(i, values[i - 1]);
}

void AuvraEngineInternal::Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Set3DVector(AUVRA_3D_POSITION, x, y, z);
}

void AuvraEngineInternal::Set3DEmitterVelocity(EmitterHandle& handle, float x, float y, float z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Set3DVector(AUVRA_3D_VELOCITY, x, y, z);
}

void AuvraEngineInternal::Set3DEmitterDirection(EmitterHandle& handle, float x, float y, float z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Set3DVector(AUVRA_3D_DIRECTION, x, y, z);
}

void AuvraEngineInternal::Get3DEmitterParameteri(EmitterHandle& handle, int index, int& value)
{
	AccessController::Read access(m_emitterAccess);
	// The result lands in a local first, so the caller's value keeps its content when the emitter
	// is missing or does not know the index.
	int32_t got;
	if (EmitterObj* emitter = FindEmitter(handle))
		if (emitter->Get3DParameteri(index, got))
			value = got;
}

void AuvraEngineInternal::Get3DEmitterParameterf(EmitterHandle& handle, int index, float& value)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Get3DParameterf(index, value);
}

// Without an emitter p is left untouched, so callers should fill it with defaults beforehand.
void AuvraEngineInternal::Get3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters& p)
{
	AccessController::Read access(m_emitterAccess);
	EmitterObj* emitter = FindEmitter(handle);
	if (!emitter)
		return;
	emitter->Get3DParameteri(0, p.relative);
	// Pointers to the fields in the order of indexes 1 to 7, so that each float is written
	// straight into the caller's structure.
	float* values[7] = {&p.maxDistance, &p.referenceDistance, &p.rolloffFactor, &p.innerConeAngle,
		&p.outerConeAngle, &p.outerConeGain, &p.unused};
	for (int i = 1; i <= 7; ++i)
		emitter->Get3DParameterf(i, *values[i - 1]);
}

void AuvraEngineInternal::Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Get3DVector(AUVRA_3D_POSITION, x, y, z);
}

void AuvraEngineInternal::Get3DEmitterVelocity(EmitterHandle& handle, float& x, float& y, float& z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Get3DVector(AUVRA_3D_VELOCITY, x, y, z);
}

void AuvraEngineInternal::Get3DEmitterDirection(EmitterHandle& handle, float& x, float& y, float& z)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->Get3DVector(AUVRA_3D_DIRECTION, x, y, z);
}

void AuvraEngineInternal::RegisterForEmitterStateChangeNotification(EmitterHandle& handle,
	EmitterStateCallback callback, void* userData)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetStateCallback(callback, userData);
}

// Clears the callback by storing a null pair; the user data goes with it.
void AuvraEngineInternal::UnregisterForEmitterStateChangeNotification(EmitterHandle& handle)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetStateCallback(nullptr, nullptr);
}

} // namespace auvra
