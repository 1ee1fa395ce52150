/*
 * Finds the event keys passed between two playback times and calls the callback for each of their
 * names. Keys are stored as frames (encodings 1 and 3) or milliseconds (encoding 4), and times are
 * converted to the key's unit before comparing. The searches rely on keys in ascending order. The
 * looping update remembers its last key so that consecutive updates sharing an end point do not
 * repeat it; the plain update keeps no such state.
 */
#include "collada/animation/CEventsManager.h"

#include <cstring>

#include "collada/animation/SAnimationAccessor.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

CEventsManager::CEventsManager(const SResolvedEvents* events)
	: EventCallback(&FxEchoNotHandledEvents), UserData(nullptr), LastDispatchedKey(-1), Events(events)
{
}

bool CEventsManager::valid() const
{
	return Events && (Events->Encoding == 1 || Events->Encoding == 3 || Events->Encoding == 4);
}

f32 CEventsManager::keyAt(int k) const
{
	// Callers check valid() first, since the default branch reads four-byte keys. memcpy allows
	// keys at unaligned addresses.
	const u8* p = Events->Keys;
	switch (Events->Encoding)
	{
	case 1: return static_cast<f32>(p[k]);
	case 3:
	{
		u16 v;
		std::memcpy(&v, p + 2 * static_cast<u32>(k), 2);
		return static_cast<f32>(v);
	}
	default:
	{
		s32 v;
		std::memcpy(&v, p + 4 * static_cast<u32>(k), 4);
		return static_cast<f32>(v);
	}
	}
}

f32 CEventsManager::unitOf(int ms) const
{
	return Events->Encoding == 4 ? static_cast<f32>(ms) : static_cast<f32>(ms) / SAnimationAccessor::FrameTime;
}

f32 CEventsManager::keyTime(int k) const
{
	return Events->Encoding == 4 ? keyAt(k) : keyAt(k) * SAnimationAccessor::FrameTime;
}

int CEventsManager::after(int x) const
{
	const f32 u = unitOf(x);
	const int n = static_cast<int>(Events->KeyCount);
	for (int k = 0; k < n; ++k)
		if (keyAt(k) > u)
			return k;
	return n;
}

int CEventsManager::upTo(int x) const { return after(x) - 1; }

void CEventsManager::dispatchEvents(int first, int last, int now) const
{
	for (int k = first; k <= last; ++k)
	{
		// Time since the key, in milliseconds, cut to a whole number for the callback.
		const f32 elapsed = Events->Encoding == 4 ? static_cast<f32>(now) - keyAt(k)
												  : static_cast<f32>(now) + keyAt(k) * -SAnimationAccessor::FrameTime;
		const SResolvedEventNames& names = Events->Lists[k];
		for (u32 j = 0; j < names.Count; ++j)
			EventCallback(STriggeredEvent{static_cast<s32>(elapsed), names.Names[j]}, UserData);
	}
}

void CEventsManager::onUpdate(int from, int to, int start, int end)
{
	if (from == to || !EventCallback)
		return;
	if (!valid())
	{
		LastDispatchedKey = 0;
		return;
	}
	// Searching from one millisecond earlier includes a key exactly at from. With millisecond keys
	// 0, 100 and 200, updating 50 to 100 sends key 1; updating 100 to 150 finds key 1 again and
	// skips it.
	int first = after(from - 1);
	const int last = upTo(to);
	if (first == LastDispatchedKey)
		first = LastDispatchedKey + 1;
	if (to < from)
	{
		// Playback wrapped, so the tail is sent first, with now extended past the end. For range 0
		// to 200, going from 150 to 50 gives now 250, and the key at 200 reports 50 elapsed.
		dispatchEvents(first, upTo(end), end + (to - start));
		first = after(start - 1);
	}
	dispatchEvents(first, last, to);
	LastDispatchedKey = last;
}

void CEventsManager::onUpdate(int from, int to)
{
	if (!EventCallback || !valid())
		return;
	// Takes keys after from, up to and including to; a backward step sends nothing.
	dispatchEvents(after(from), upTo(to), to);
}

int CEventsManager::getEventTimeFromEventName(const char* name) const
{
	if (!Events)
		return -1;
	if (!valid())
		return 0;
	// The search runs to the end, so the last key carrying the name wins; a null name gives -1.
	int found = -1;
	for (u32 k = 0; name && k < Events->KeyCount; ++k)
		for (u32 j = 0; j < Events->Lists[k].Count; ++j)
			if (std::strcmp(Events->Lists[k].Names[j], name) == 0)
				found = static_cast<int>(k);
	return found < 0 ? -1 : static_cast<int>(keyTime(found));
}

void CEventsManager::FxEchoNotHandledEvents(const STriggeredEvent& event, void*)
{
	os::Printer::log("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback", ELL_INFORMATION);
	os::Printer::log(event.Name, ELL_INFORMATION);
}

} // namespace collada
} // namespace pelune
