#ifndef PELUNE_SCENE_ITIMELINECONTROLLER_H
#define PELUNE_SCENE_ITIMELINECONTROLLER_H

#include "scene/ITimeController.h"

namespace pelune
{
namespace scene
{

//! The clip clock that animators play by: clips, a play range, looping and a speed factor.
//! The scene graph only calls the clip operations; the animation library implements it.
class ITimelineController : public ITimeController
{
public:
	//! Called when the playback time wraps or reaches the end of the range; the result is ignored.
	typedef bool (*Callback)(ITimelineController* controller, void* userData);

	ITimelineController() : EndCallback(nullptr), EndCallbackUserData(nullptr) {}

	//! Sets the playback time only.
	virtual void jumpTo(int ms) { CurrentTime = ms; }
	//! Makes the clip at that index current.
	virtual void setClip(int index) = 0;
	//! Switches to the clip of that name and returns its index; -1 (nothing changes) when none has it.
	virtual int setClip(const char* name) = 0;
	//! The first clip whose name equals the text without regard to case, or -1.
	virtual int getClipIndex(const char* name) const = 0;
	virtual int getClipCount() const = 0;
	virtual int getClipStart(int index) const = 0;
	virtual int getClipEnd(int index) const = 0;
	virtual int getClipLength(int index) const = 0;
	virtual int getCurrentClipStart() const = 0;
	virtual int getCurrentClipEnd() const = 0;
	virtual int getCurrentClipLength() const = 0;
	virtual int getCurrentClipIndex() const = 0;
	virtual const char* getClipName(int index) const = 0;
	virtual void setLoop(bool loop) = 0;
	virtual bool getLoop() const { return false; }
	virtual void setScale(float scale) { (void)scale; }
	virtual float getScale() const { return 1.0f; }
	virtual void setRange(int start, int end, bool jump) = 0;

	void setCallback(Callback callback, void* userData)
	{
		EndCallback = callback;
		EndCallbackUserData = userData;
	}

protected:
	Callback EndCallback;
	void* EndCallbackUserData;
};

} // namespace scene
} // namespace pelune

#endif
