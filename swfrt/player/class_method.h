#ifndef SWFRT_PLAYER_CLASS_METHOD_H
#define SWFRT_PLAYER_CLASS_METHOD_H

#include <cstddef>

#include "swfrt/player/fn_call.h"

namespace swfrt
{

class as_object;

//! One native method of a built-in class: its member name and body.
struct class_method
{
	const char* name;
	as_c_function_ptr fn;
};

//! Enters each method as a built-in (hidden) member of obj, in table order.
void add_class_methods(as_object* obj, const class_method* methods, std::size_t count);

template <std::size_t N>
void add_class_methods(as_object* obj, const class_method (&methods)[N])
{
	add_class_methods(obj, methods, N);
}

} // namespace swfrt

#endif
