#ifndef SWFRT_BASE_AS_OBJECT_INTERFACE_H
#define SWFRT_BASE_AS_OBJECT_INTERFACE_H

#include "swfrt/base/ref_counted.h"

namespace swfrt
{

//! Type ids answered by `is`; each class declares its own as `class_id`.
enum as_type_id
{
	AS_OBJECT = 0,
	AS_CHARACTER = 1,
	AS_SPRITE = 2,
	AS_GENERIC_CHARACTER = 3,
	AS_FUNCTION = 4,
	AS_C_FUNCTION = 5,
	AS_S_FUNCTION = 6,
	AS_3_FUNCTION = 7,
	AS_MOVIE_DEF_IMPL = 8,
	AS_MOVIE_DEFINITION_SUB = 9,
	AS_CHARACTER_DEF = 10,
	AS_SPRITE_DEFINITION = 11,
	AS_SOUND_SAMPLE = 13,
	AS_KEY = 15,
	AS_ARRAY = 16,
	AS_COLOR = 17,
	AS_SOUND = 18,
	AS_FONT = 19,
	AS_CANVAS = 20,
	AS_STAGE = 21,
	AS_SELECTION = 24,
	AS_POINT = 25,
	AS_MATRIX = 26,
	AS_TRANSFORM = 27,
	AS_COLOR_TRANSFORM = 28,
	AS_NETCONNECTION = 29,
	AS_LISTENER = 30,
	AS_DATE = 31,
	AS_EDIT_TEXT = 32,
	AS_BITMAP_CHARACTER = 33,
	AS_TEXTFORMAT = 35,
	AS_MCLOADER = 36,
	AS_TIMER = 37,
	AS_EVENT = 39,
	AS_MOUSE_EVENT = 40,
	AS_BUTTON_CHARACTER_DEF = 60,
	AS_BUTTON_CHARACTER_INSTANCE = 61,
	AS_TEXT_DEF = 0x54,
	AS_EDIT_TEXT_DEF = 0x55
};

//! Every object that scripts or the loader can see. A class answers true for its own id and
//! for those of its bases.
class as_object_interface : public ref_counted
{
public:
	virtual bool is(int type_id) const = 0;
};

//! o as T when it is one (T::class_id), else null.
template <typename T>
T* cast_to(as_object_interface* o)
{
	return o && o->is(T::class_id) ? static_cast<T*>(o) : nullptr;
}

template <typename T>
const T* cast_to(const as_object_interface* o)
{
	return o && o->is(T::class_id) ? static_cast<const T*>(o) : nullptr;
}

} // namespace swfrt

#endif
