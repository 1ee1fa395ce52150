/*
 * Advances a position in seconds by the scaled difference between successive clock readings, wraps
 * or clamps it at the range limits, and derives the millisecond time from it. The range must be
 * set through setClip or setRange before update has anything to play. Clip calls that take an
 * index read the clip library directly, so it has to be set first.
 */
#include "collada/animation/CTimelineController.h"

#include <cmath>

namespace pelune
{
namespace collada
{

namespace
{

// Both strings must be non-null and zero-terminated. The strings are equal only if they end at the
// same position.
bool equalIgnoringAsciiCase(const char* a, const char* b)
{
	for (;; ++a, ++b)
	{
		const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
		const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
		if (x != y)
			return false;
		if (!x)
			return true;
	}
}

} // namespace

CTimelineController::CTimelineController()
	: RangeStart(0), RangeEnd(0), Loop(true), LastStep(0.0f), RangeStartSeconds(0.0f), RangeLengthSeconds(0.0f),
	  LastClock(0.0f), CurrentSeconds(0.0f), Scale(1.0f), ClipLibrary(nullptr), CurrentClip(0), EndReached(false),
	  Started(false)
{
}

void CTimelineController::update(int clockMs)
{
	const f32 now = static_cast<f32>(clockMs) / 1000.0f;
	f32 step = 0.0f;
	// The first update after construction, a jump or a clip change only records the clock, so time
	// that passed beforehand is not played.
	if (!Started)
		Started = true;
	else
	{
		step = (now - LastClock) * Scale;
		CurrentSeconds = CurrentSeconds + step;
	}
	LastClock = now;
	const bool forward = step >= 0.0f;
	LastStep = forward ? step : -step;
	// Landing exactly on a limit is not a crossing. A zero step counts as forward and is tested
	// against the end.
	const bool over = forward ? CurrentSeconds > static_cast<f32>(RangeEnd) / 1000.0f
							  : CurrentSeconds < static_cast<f32>(RangeStart) / 1000.0f;
	if (over)
		crossed(forward);
	CurrentTime = static_cast<s32>(1000.0f * CurrentSeconds);
}

void CTimelineController::crossed(bool forward)
{
	const f32 boundary = static_cast<f32>(forward ? RangeEnd : RangeStart) / 1000.0f;
	if (Loop)
	{
		// fmod keeps the sign of its first argument. In a range of 1 to 3 s, 3.5 s forward leaves
		// 0.5 and wraps to 1.5, while 0.4 s backward leaves -0.6 and wraps to 2.4. A step spanning
		// several lengths wraps once, with one callback. An empty range skips fmod, which would
		// yield NaN.
		const f32 remainder = RangeLengthSeconds == 0.0f ? 0.0f : std::fmod(CurrentSeconds - boundary, RangeLengthSeconds);
		CurrentSeconds = forward ? RangeStartSeconds + remainder : RangeStartSeconds + RangeLengthSeconds + remainder;
		// CurrentTime is refreshed only after this returns, so the callback still finds the
		// previous millisecond time there.
		if (EndCallback)
			EndCallback(this, EndCallbackUserData);
		return;
	}
	CurrentSeconds = boundary;
	// Later updates push past the limit again; the flag keeps the callback from repeating until
	// jumpTo or setClip clears it.
	if (!EndReached)
	{
		EndReached = true;
		if (EndCallback)
			EndCallback(this, EndCallbackUserData);
	}
}

void CTimelineController::jumpTo(int ms)
{
	CurrentTime = ms;
	CurrentSeconds = static_cast<f32>(ms) / 1000.0f;
	EndReached = false;
	Started = false;
}

void CTimelineController::setClip(int index)
{
	// Must be stored first, since the range lookups below read the clip through CurrentClip.
	CurrentClip = index;
	EndReached = false;
	Started = false;
	RangeStart = getCurrentClipStart();
	RangeEnd = getCurrentClipEnd();
	RangeStartSeconds = static_cast<f32>(RangeStart) / 1000.0f;
	RangeLengthSeconds = static_cast<f32>(RangeEnd - RangeStart) / 1000.0f;
	CurrentSeconds = RangeStartSeconds;
	CurrentTime = RangeStart;
}

int CTimelineController::setClip(const char* name)
{
	const int index = getClipIndex(name);
	if (index >= 0)
		setClip(index);
	return index;
}

int CTimelineController::getClipIndex(const char* name) const
{
	// The first match wins when names repeat. A null library or name ends the loop at once and
	// gives -1.
	for (s32 i = 0; ClipLibrary && name && i < ClipLibrary->Count; ++i)
		if (equalIgnoringAsciiCase(ClipLibrary->Clips[i].Name, name))
			return i;
	return -1;
}

int CTimelineController::getClipCount() const { return ClipLibrary ? ClipLibrary->Count : 0; }

int CTimelineController::getClipStart(int index) const { return ClipLibrary->Clips[index].Start; }

int CTimelineController::getClipEnd(int index) const { return ClipLibrary->Clips[index].End; }

int CTimelineController::getClipLength(int index) const { return getClipEnd(index) - getClipStart(index); }

int CTimelineController::getCurrentClipStart() const { return getClipStart(CurrentClip); }

int CTimelineController::getCurrentClipEnd() const { return getClipEnd(CurrentClip); }

int CTimelineController::getCurrentClipLength() const { return getClipLength(CurrentClip); }

const char* CTimelineController::getClipName(int index) const { return ClipLibrary->Clips[index].Name; }

void CTimelineController::setRange(int start, int end, bool jump)
{
	if (!ClipLibrary)
	{
		// init sets milliseconds only, so the seconds used for wrapping are set here as well.
		init(start, end);
		RangeStartSeconds = static_cast<f32>(start) / 1000.0f;
		RangeLengthSeconds = static_cast<f32>(end - start) / 1000.0f;
	}
	if (jump)
		jumpTo(RangeStart);
}

void CTimelineController::init(int start, int end)
{
	RangeStart = start;
	RangeEnd = end;
}

} // namespace collada
} // namespace pelune
