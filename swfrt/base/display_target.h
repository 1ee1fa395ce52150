#ifndef SWFRT_BASE_DISPLAY_TARGET_H
#define SWFRT_BASE_DISPLAY_TARGET_H

#include "swfrt/base/array.h"

namespace swfrt
{

class execute_tag;
struct cxform;
struct effect;
struct matrix;
struct rgba;
struct swf_event;

//! What a timeline tag changes when it runs: the display list and stage of one movie clip. The
//! movie clip implements it; the loader's tags only call it.
class display_target
{
public:
	virtual ~display_target() {}

	virtual void add_display_object(int character_id, const char* name, const array<swf_event*>& events, int depth,
		bool replace_if_depth_is_occupied, const cxform* color_transform, const matrix* mat, const effect* fx,
		float ratio, int clip_depth) = 0;
	virtual void move_display_object(int depth, const cxform* color_transform, const matrix* mat, const effect* fx,
		float ratio, int clip_depth) = 0;
	virtual void replace_display_object(int character_id, const char* name, int depth, const cxform* color_transform,
		const matrix* mat, const effect* fx, float ratio, int clip_depth) = 0;
	virtual void remove_display_object(int depth, int character_id) = 0;
	virtual execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int character_id) = 0;
	virtual void set_background_color(const rgba& color) = 0;
	virtual float get_background_alpha() const = 0;
};

} // namespace swfrt

#endif
