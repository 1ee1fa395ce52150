#ifndef PELUNE_COLLADA_CEVENTSMANAGER_H
#define PELUNE_COLLADA_CEVENTSMANAGER_H

#include "collada/animation/IEventsManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace collada
{

//! The events of one resource's events record, dispatched once per name to a callback that
//! the owner sets directly. Allocates nothing.
class CEventsManager : public IEventsManager
{
public:
	typedef void (*Callback)(const STriggeredEvent& event, void* userData);

	//! The record is not owned: it lives with the resource.
	explicit CEventsManager(const SResolvedEvents* events);

	void onUpdate(int from, int to, int start, int end) override;
	void onUpdate(int from, int to) override;
	int getEventTimeFromEventName(const char* name) const override;

	//! Calls the callback for every name of keys first to last, with the elapsed time from
	//! each key to now.
	void dispatchEvents(int first, int last, int now) const;

	//! Logs that an event had no handler (the default callback).
	static void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

	Callback EventCallback;
	void* UserData;

private:
	//! The first key after x ms (the key count when none).
	int after(int x) const;
	//! The last key at or before x ms (-1 when the first is later).
	int upTo(int x) const;
	//! Key k in its own unit (frames or milliseconds).
	f32 keyAt(int k) const;
	//! Key k in milliseconds, single precision.
	f32 keyTime(int k) const;
	f32 unitOf(int ms) const;
	bool valid() const;

	int LastDispatchedKey;
	const SResolvedEvents* Events;
};

} // namespace collada
} // namespace pelune

#endif
