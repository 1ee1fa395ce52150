#ifndef SWFRT_BASE_PRECOMPUTE_TARGET_H
#define SWFRT_BASE_PRECOMPUTE_TARGET_H

namespace swfrt
{

//! What the warm-up drives: a movie definition with its running instance, and the render and
//! sound handlers it switches off meanwhile. The player implements it over its own classes.
class precompute_target
{
public:
	virtual ~precompute_target() {}

	//! Save the installed render and sound handlers and install none.
	virtual void suspend_handlers() = 0;
	//! Put back what suspend_handlers saved.
	virtual void restore_handlers() = 0;
	//! Create the movie's instance; false when that failed.
	virtual bool create_instance() = 0;
	//! Let the instance go.
	virtual void drop_instance() = 0;

	virtual int get_frame_count() const = 0;
	virtual int get_current_frame() const = 0;
	virtual bool is_stopped() const = 0;
	virtual void advance(float seconds) = 0;
	virtual void display() = 0;
	virtual void goto_frame(int frame) = 0;
	virtual void play() = 0;
};

} // namespace swfrt

#endif
