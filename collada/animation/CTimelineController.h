#ifndef PELUNE_COLLADA_CTIMELINECONTROLLER_H
#define PELUNE_COLLADA_CTIMELINECONTROLLER_H

#include "collada/resource/SResolvedAnimation.h"
#include "scene/ITimelineController.h"

namespace pelune
{
namespace collada
{

//! Turns the scene's absolute clock into the playback time of one animation: a play range
//! (a clip of the resource's library, or a range of the caller's), a speed factor that may
//! be negative and a loop switch. It measures each step itself from one update to the next,
//! starting afresh after every jump and clip change, and calls back at every wrap and once
//! at the end of a non-looping playback. Seconds are the master value, in single precision.
class CTimelineController : public scene::ITimelineController
{
public:
	CTimelineController();

	void update(int clockMs) override;
	void jumpTo(int ms) override;
	void setClip(int index) override;
	int setClip(const char* name) override;
	int getClipIndex(const char* name) const override;
	int getClipCount() const override;
	int getClipStart(int index) const override;
	int getClipEnd(int index) const override;
	int getClipLength(int index) const override;
	int getCurrentClipStart() const override;
	int getCurrentClipEnd() const override;
	int getCurrentClipLength() const override;
	int getCurrentClipIndex() const override { return CurrentClip; }
	const char* getClipName(int index) const override;
	void setLoop(bool loop) override { Loop = loop; }
	bool getLoop() const override { return Loop; }
	void setScale(float scale) override { Scale = scale; }
	float getScale() const override { return Scale; }
	//! Without a clip library the range becomes [start, end]; with one the clip's range stays.
	void setRange(int start, int end, bool jump) override;

	//! Sets the range in milliseconds only.
	void init(int start, int end);
	//! The clip library the clip operations index (not owned; null: none). Clip indices are
	//! not checked: callers stay below getClipCount().
	void setClipLibrary(const SResolvedClipLibrary* library) { ClipLibrary = library; }

	int getRangeStart() const { return RangeStart; }
	int getRangeEnd() const { return RangeEnd; }
	bool isEndReached() const { return EndReached; }
	float getLastStep() const { return LastStep; }

private:
	void crossed(bool forward);

	s32 RangeStart;
	s32 RangeEnd;
	bool Loop;
	f32 LastStep;
	f32 RangeStartSeconds;
	f32 RangeLengthSeconds;
	f32 LastClock;
	f32 CurrentSeconds;
	f32 Scale;
	const SResolvedClipLibrary* ClipLibrary;
	s32 CurrentClip;
	bool EndReached;
	bool Started;
};

} // namespace collada
} // namespace pelune

#endif
