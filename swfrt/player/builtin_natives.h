#ifndef SWFRT_PLAYER_BUILTIN_NATIVES_H
#define SWFRT_PLAYER_BUILTIN_NATIVES_H

#include "swfrt/player/builtin_class_natives.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class as_object;
class player;

// stand-in until the built-in classes are built
// The native bodies of the built-in classes and global functions. Only the ones named below
// the list do anything yet; the rest are placeholders with their final names, so the
// global object and the method tables bind what they will bind.
#define SWFRT_STAND_IN_NATIVES(X) \
	X(as_global_trace) X(as_global_textfield_ctor) \
	X(as_global_string_ctor) X(as_global_number_ctor) X(as_global_boolean_ctor) \
	X(as_global_date_ctor) X(as_global_assetpropflags) \
	X(as_global_setinterval) X(as_global_clearinterval) X(as_global_parse_float) \
	X(as_global_parse_int) X(as_global_isnan) X(as_number_to_string) X(as_number_valueof) \
	X(as_boolean_to_string) X(as_boolean_valueof) X(string_to_string) X(string_from_char_code) \
	X(string_char_code_at) X(string_concat) X(string_index_of) X(string_last_index_of) X(string_slice) \
	X(string_split) X(string_substring) X(string_substr) X(string_to_lowercase) X(string_to_uppercase) \
	X(string_char_at) X(sprite_swap_depths) X(sprite_get_bounds) X(sprite_local_global) X(sprite_global_local) \
	X(sprite_loadmovie) X(sprite_unloadmovie) X(sprite_begin_fill) X(sprite_end_fill) X(sprite_line_to) \
	X(sprite_move_to) X(sprite_curve_to) X(sprite_clear) X(sprite_line_style) \
	X(as_array_tostring) X(as_array_push) X(as_array_pop) X(as_array_concat) X(as_array_join) \
	X(as_array_reverse) X(as_array_sort) X(as_array_shift) X(as_array_unshift) X(as_array_slice) \
	X(as_array_splice) X(as_array_length)

#define SWFRT_DECLARE_NATIVE(name) void name(const fn_call& fn);
SWFRT_STAND_IN_NATIVES(SWFRT_DECLARE_NATIVE)
#undef SWFRT_DECLARE_NATIVE

// The MovieClip constructor and the movie-clip methods that work.
void as_global_movieclip_ctor(const fn_call& fn);
void sprite_play(const fn_call& fn);
void sprite_stop(const fn_call& fn);
void sprite_goto_and_stop(const fn_call& fn);
void sprite_goto_and_play(const fn_call& fn);
void sprite_next_frame(const fn_call& fn);
void sprite_prev_frame(const fn_call& fn);
void sprite_get_bytes_loaded(const fn_call& fn);
void sprite_get_bytes_total(const fn_call& fn);
void sprite_duplicate_movieclip(const fn_call& fn);
void sprite_get_depth(const fn_call& fn);
void sprite_create_empty_movieclip(const fn_call& fn);
void sprite_remove_movieclip(const fn_call& fn);
void sprite_hit_test(const fn_call& fn);
void sprite_start_drag(const fn_call& fn);
void sprite_stop_drag(const fn_call& fn);
void sprite_getnexthighestdepth(const fn_call& fn);
void sprite_instance_at_depth(const fn_call& fn);
void sprite_create_text_field(const fn_call& fn);
void sprite_attach_movie(const fn_call& fn);
void sprite_set_fps(const fn_call& fn);
void sprite_add_script(const fn_call& fn);

//! The player's version text, "LINUX".
void as_global_get_version(const fn_call& fn);
//! The root's active controller index, as a number.
void as_global_get_active_controller(const fn_call& fn);
//! The number of characters of the this value's text.
void string_length(const fn_call& fn);

// The built-in objects bound to globals; each is a plain object of the player so far.
as_object* array_init(player* p);
as_object* math_init(player* p);
as_object* broadcaster_init(player* p);

} // namespace swfrt

#endif
