#ifndef AUVRA_DRIVERSOURCEINTERFACE_H
#define AUVRA_DRIVERSOURCEINTERFACE_H

namespace auvra
{

//! One output source of a driver as the engine sees it: a queue of uploaded PCM chunks
//! with gain, pitch and 3D parameters. States: -1 invalid, 0 initial, 1 playing, 2 paused,
//! 3 stopped (also reported by a playing source that has played everything it was given).
class DriverSourceInterface
{
public:
	virtual ~DriverSourceInterface() {}

	virtual void Play() = 0;
	virtual void Stop() = 0;
	virtual void Pause() = 0;
	virtual void Reset() = 0;
	virtual int GetState() = 0;
	//! Bytes played since the last reset.
	virtual int GetByteOffset() = 0;
	virtual void SetByteOffset(int bytes) = 0;
	//! True when the source can take another chunk.
	virtual bool NeedData() = 0;
	//! Queues a chunk; with buffer references the memory must stay valid until played.
	virtual void UploadData(void* data, int bytes) = 0;
	virtual void SetGain(float gain) = 0;
	virtual void SetPitch(float pitch) = 0;
	virtual float GetGain() = 0;
	virtual float GetPitch() = 0;
	virtual void Set3DParameter(int type, void* value) = 0;
	virtual void SetDSPParameter(int, void*) {}
	virtual void Update(float) {}
	//! True when uploaded memory is played in place and several chunks stay queued.
	virtual bool AllowBufferReference() { return false; }
	//! Drops queued audio that is not about to play (newest first, at most limit bytes).
	virtual void FreeDisposableData(int, int&, int&) {}
	virtual void PrintDebug() = 0;
	virtual int GetBufferCount() = 0;
	virtual void Init() = 0;
	virtual void Cleanup() = 0;
};

} // namespace auvra

#endif
