#ifndef AUVRA_AUVRACALLBACK_H
#define AUVRA_AUVRACALLBACK_H

namespace auvra
{

class EmitterHandle;

//! The state a state-change callback hears: 1 playing, 2 paused, 4 idle or stopped,
//! 0 failed.
enum EmitterExternState
{
	EMITTER_EXTERN_FAILED = 0,
	EMITTER_EXTERN_PLAYING = 1,
	EMITTER_EXTERN_PAUSED = 2,
	EMITTER_EXTERN_STOPPED = 4
};

typedef void (*EmitterStateCallback)(EmitterHandle& emitter, void* userData, EmitterExternState state);

//! A notification waiting to be sent; created with AuvraAlloc, freed with AuvraFree.
class AuvraCallback
{
public:
	virtual ~AuvraCallback() {}
	virtual void Send() = 0;
};

} // namespace auvra

#endif
