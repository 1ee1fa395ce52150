#ifndef SWFRT_PLAYER_BUILTIN_NATIVES_H
#define SWFRT_PLAYER_BUILTIN_NATIVES_H

#include "swfrt/player/builtin_class_natives.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class as_object;
class player;

// Global functions.
void as_global_trace(const fn_call& fn);
//! The global "TextField": a text field of size 0 with no parent.
void as_global_textfield_ctor(const fn_call& fn);
void as_global_assetpropflags(const fn_call& fn);
void as_global_setinterval(const fn_call& fn);
void as_global_clearinterval(const fn_call& fn);
void as_global_string_ctor(const fn_call& fn);
void as_global_number_ctor(const fn_call& fn);
void as_global_boolean_ctor(const fn_call& fn);
void as_global_date_ctor(const fn_call& fn);
void as_global_parse_float(const fn_call& fn);
void as_global_parse_int(const fn_call& fn);
void as_global_isnan(const fn_call& fn);

// The methods of numbers and booleans; this value is the receiver.
void as_number_to_string(const fn_call& fn);
void as_number_valueof(const fn_call& fn);
void as_boolean_to_string(const fn_call& fn);
void as_boolean_valueof(const fn_call& fn);

// The methods of strings; this value is the subject.
void string_to_string(const fn_call& fn);
void string_from_char_code(const fn_call& fn);
void string_char_code_at(const fn_call& fn);
void string_concat(const fn_call& fn);
void string_index_of(const fn_call& fn);
void string_last_index_of(const fn_call& fn);
void string_slice(const fn_call& fn);
void string_split(const fn_call& fn);
void string_substring(const fn_call& fn);
void string_substr(const fn_call& fn);
void string_to_lowercase(const fn_call& fn);
void string_to_uppercase(const fn_call& fn);
void string_char_at(const fn_call& fn);
//! The number of bytes of the this value's text.
void string_length(const fn_call& fn);

// The MovieClip constructor and the movie-clip methods.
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
void sprite_swap_depths(const fn_call& fn);
void sprite_get_bounds(const fn_call& fn);
void sprite_local_global(const fn_call& fn);
void sprite_global_local(const fn_call& fn);
void sprite_loadmovie(const fn_call& fn);
void sprite_unloadmovie(const fn_call& fn);
void sprite_begin_fill(const fn_call& fn);
void sprite_end_fill(const fn_call& fn);
void sprite_line_to(const fn_call& fn);
void sprite_move_to(const fn_call& fn);
void sprite_curve_to(const fn_call& fn);
void sprite_line_style(const fn_call& fn);
void sprite_clear(const fn_call& fn);

// The methods of arrays; this is the array.
void as_array_tostring(const fn_call& fn);
void as_array_push(const fn_call& fn);
void as_array_pop(const fn_call& fn);
void as_array_concat(const fn_call& fn);
void as_array_join(const fn_call& fn);
void as_array_reverse(const fn_call& fn);
void as_array_sort(const fn_call& fn);
void as_array_shift(const fn_call& fn);
void as_array_unshift(const fn_call& fn);
void as_array_slice(const fn_call& fn);
void as_array_splice(const fn_call& fn);
void as_array_length(const fn_call& fn);

//! The player's version text, "LINUX".
void as_global_get_version(const fn_call& fn);
//! The root's active controller index, as a number.
void as_global_get_active_controller(const fn_call& fn);

//! The global "Array": the constructor function with the sort flag constants.
as_object* array_init(player* p);
//! The "math" object: constants and functions.
as_object* math_init(player* p);
//! The "AsBroadcaster" object with its "initialize".
as_object* broadcaster_init(player* p);

} // namespace swfrt

#endif
