// The native methods of movie clips and the MovieClip constructor.
#include <cmath>
#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/point.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_function.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/drawing_api.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{

namespace
{

// Adapts script calls to the clip operations of sprite_instance. A typical native picks its clip
// with sprite_getptr(), checks the argument count, converts the arguments, calls the clip and
// stores the answer through sprite_set_result(); without a clip it usually returns with the result
// untouched. Units change at this border: script depths are shifted by a fixed offset, pixels
// become twips and percentages become alpha bytes. Line, curve and fill calls share the pen from
// sprite_pen(), so the first of them creates the clip's canvas.
const int k_script_depth_offset = 16384;
const float k_default_drag_bound = 199980.0f;
const float k_twips_per_pixel = 20.0f;
// In twips this is 255 * 20 = 5100, which fits the 16-bit width given to the pen.
const float k_max_line_thickness = 255.0f;

//! The clip a method works on: this when it is a clip, else the environment's target.
sprite_instance* sprite_getptr(const fn_call& fn)
{
	// The environment's target serves calls made without a clip as this, such as a bare play() in
	// a frame action.
	if (sprite_instance* clip = cast_to<sprite_instance>(fn.this_ptr))
		return clip;
	return fn.env ? cast_to<sprite_instance>(fn.env->get_target()) : nullptr;
}

// Script depth 0 is list depth 16384 and script depth -16384 is list depth 0. sprite_get_depth()
// subtracts the same offset, so both must change together.
int sprite_script_depth(const as_value& v)
{
	return to_int32(v.to_number()) + k_script_depth_offset;
}

void sprite_set_result(const fn_call& fn, const as_value& v)
{
	// The caller may pass no place for a result.
	if (fn.result)
		*fn.result = v;
}

kx_string sprite_text_arg(const fn_call& fn, int n)
{
	// The text may live in this buffer, so it is returned as a string of its own before the buffer
	// goes away.
	kx_string buffer;
	return fn.arg(n).to_string(buffer);
}

void sprite_copy_init_object(const fn_call& fn, int n, as_object* target)
{
	// n counts from 0, so n = 2 needs at least three arguments. A null target, from a creation
	// that failed, is ignored.
	if (fn.nargs > n && target)
		if (as_object* init = fn.arg(n).to_object())
			init->copy_to(target);
}

//! gotoAndStop and gotoAndPlay: the frame text jumps; the result tells whether it moved.
bool sprite_goto(const fn_call& fn, sprite_instance* clip, const char* message, bool* jumped)
{
	// The return value says whether the argument was usable, while jumped receives goto_frame()'s
	// own answer. The two callers treat these differently.
	if (fn.nargs <= 0)
	{
		log_error("%s", message);
		return false;
	}
	const as_value& frame = fn.arg(0);
	// NaN and other types are refused. A number then travels as text, and goto_frame() reads
	// whole-number text as a 1-based frame, so 5 and "5" both mean stored frame 4.
	if (!frame.is_string() && !(frame.is_number() && !std::isnan(frame.to_number())))
		return false;
	*jumped = clip->goto_frame(sprite_text_arg(fn, 0));
	return true;
}

//! Red, green and blue from the integer part of a colour number.
rgba sprite_color_arg(const as_value& v, uint8_t alpha)
{
	// 0xFF8000 gives 255, 128 and 0. Bits above the lowest 24 are cut off by the byte conversions.
	const uint32_t n = static_cast<uint32_t>(to_int32(v.to_number()));
	return rgba(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), alpha);
}

//! The clip's pen, made on first use; null without a clip or a renderer.
drawing_api* sprite_pen(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	return clip ? clip->get_canvas() : nullptr;
}

float sprite_twips_arg(const fn_call& fn, int n)
{
	return static_cast<float>(fn.arg(n).to_number()) * k_twips_per_pixel;
}

//! localToGlobal and globalToLocal: the object's x and y carried through the matrix.
void sprite_transform_point(const fn_call& fn, bool to_global)
{
	// Changes the script's point object in place and returns no result; anything but exactly one
	// object argument does nothing.
	sprite_instance* clip = sprite_getptr(fn);
	as_object* pt = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
	if (!clip || !pt)
		return;
	matrix m = clip->get_world_matrix();
	if (!to_global)
	{
		// The inverse goes into a matrix of its own, so m stays intact while it is being read.
		matrix inverse;
		inverse.set_inverse(m);
		m = inverse;
	}
	as_value x;
	as_value y;
	// Both coordinates are read before either is written, because a rotated or skewed matrix mixes
	// x and y.
	pt->get_member("x", &x);
	pt->get_member("y", &y);
	point in(static_cast<float>(x.to_number()) * k_twips_per_pixel,
		static_cast<float>(y.to_number()) * k_twips_per_pixel);
	point out;
	// With a world matrix that shifts x by 200 twips, x = 10 becomes 200 twips, then 400, and is
	// written back as 20.
	m.transform(&out, in);
	pt->set_member("x", as_value(static_cast<double>(out.m_x / k_twips_per_pixel)));
	pt->set_member("y", as_value(static_cast<double>(out.m_y / k_twips_per_pixel)));
}

} // namespace

// Makes a clip with an empty definition. It has the root movie as parent when there is one, but
// this function does not place it in any display list.
void as_global_movieclip_ctor(const fn_call& fn)
{
	player* p = fn.env ? fn.env->get_player() : nullptr;
	root* r = p ? p->get_root() : nullptr;
	if (!p)
		return;
	const smart_ptr<sprite_definition> def(new (swf::MEMHINT_DEFAULT) sprite_definition(p, nullptr));
	if (!def)
		return;
	const smart_ptr<sprite_instance> clip(
		p->create_sprite_instance(def.get_ptr(), r, r ? r->get_root_movie() : nullptr, 0));
	// The result is stored while the smart pointer still holds the new clip.
	sprite_set_result(fn, as_value(clip.get_ptr()));
}

void sprite_play(const fn_call& fn)
{
	if (sprite_instance* clip = sprite_getptr(fn))
		clip->set_play_state(character::PLAY);
}

void sprite_stop(const fn_call& fn)
{
	if (sprite_instance* clip = sprite_getptr(fn))
		clip->set_play_state(character::STOP);
}

void sprite_goto_and_stop(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	bool jumped = false;
	// Stops on any usable argument, even when the frame was not found.
	if (clip && sprite_goto(fn, clip, "error: sprite_goto_and_stop needs one arg\n", &jumped))
		clip->set_play_state(character::STOP);
}

void sprite_goto_and_play(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	bool jumped = false;
	// Starts playing just when the jump succeeded, so an unknown label leaves the play state as it
	// was.
	if (clip && sprite_goto(fn, clip, "error: sprite_goto_and_play needs one arg\n", &jumped) && jumped)
		clip->set_play_state(character::PLAY);
}

void sprite_next_frame(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	if (clip->get_current_frame() < clip->get_frame_count())
		clip->goto_frame(clip->get_current_frame() + 1);
	// The clip stops whether or not the frame changed.
	clip->set_play_state(character::STOP);
}

void sprite_prev_frame(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	// On the first frame there is nothing to go back to, but the clip is still stopped below.
	if (clip->get_current_frame() > 0)
		clip->goto_frame(clip->get_current_frame() - 1);
	clip->set_play_state(character::STOP);
}

void sprite_get_bytes_loaded(const fn_call& fn)
{
	// A double holds each 32-bit count exactly.
	if (sprite_instance* clip = sprite_getptr(fn))
		sprite_set_result(fn, as_value(static_cast<double>(clip->get_loaded_bytes())));
}

void sprite_get_bytes_total(const fn_call& fn)
{
	if (sprite_instance* clip = sprite_getptr(fn))
		sprite_set_result(fn, as_value(static_cast<double>(clip->get_file_bytes())));
}

void sprite_duplicate_movieclip(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	if (fn.nargs < 2)
	{
		log_error("duplicateMovieClip needs 2 or 3 args\n");
		return;
	}
	character* copy = clip->clone_display_object(fn.arg(0).to_kx_string(), sprite_script_depth(fn.arg(1)));
	// The init object is read with exactly three arguments; a null copy is skipped by the helper.
	if (fn.nargs == 3)
		sprite_copy_init_object(fn, 2, copy);
	sprite_set_result(fn, as_value(copy));
}

void sprite_get_depth(const fn_call& fn)
{
	// Undoes the shift of sprite_script_depth(): list depth 16387 reads as 3.
	if (sprite_instance* clip = sprite_getptr(fn))
		sprite_set_result(fn, as_value(clip->get_depth() - k_script_depth_offset));
}

void sprite_create_empty_movieclip(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	if (fn.nargs != 2)
	{
		log_error("createEmptyMovieClip needs 2 args\n");
		return;
	}
	sprite_set_result(fn, as_value(clip->add_empty_movieclip(sprite_text_arg(fn, 0), sprite_script_depth(fn.arg(1)))));
}

void sprite_remove_movieclip(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	// A clip whose parent is not a clip, such as the root movie, is left in place. The clip may be
	// destroyed by the removal, so it is not used afterwards.
	sprite_instance* parent = clip ? cast_to<sprite_instance>(clip->get_parent()) : nullptr;
	if (parent)
		parent->remove_display_object(clip);
}

void sprite_hit_test(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	// Set before the checks, so the error exits below answer false.
	sprite_set_result(fn, as_value(false));
	if (fn.nargs == 0)
	{
		log_error("hitTest() wrong parameters\n");
		return;
	}
	// One argument names another character and compares bounds; two or three give a point, with
	// the shape test chosen by the third.
	if (fn.nargs == 1)
	{
		character* target = fn.env ? cast_to<character>(fn.env->find_target(fn.arg(0))) : nullptr;
		if (!target)
		{
			log_error("hitTest: can't find target\n");
			return;
		}
		sprite_set_result(fn, as_value(clip->hit_test(target)));
		return;
	}
	// Pixels to twips, with 0 for NaN and for anything that is not a number: hitTest(10, 5) tests
	// the point 200, 100.
	const auto coordinate = [](const as_value& v) {
		return v.is_number() && !std::isnan(v.to_number()) ? static_cast<float>(v.to_number() * 20.0) : 0.0f;
	};
	const bool shape = fn.nargs == 3 && fn.arg(2).to_bool();
	sprite_set_result(fn, as_value(clip->hit_test(coordinate(fn.arg(0)), coordinate(fn.arg(1)), shape)));
}

void sprite_start_drag(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	root* r = clip ? clip->get_root() : nullptr;
	if (!r)
		return;
	const bool lock = fn.nargs >= 1 && fn.arg(0).to_bool();
	// One limit is enough to bound the drag, and the sides left out get the wide defaults.
	// startDrag(true, 0) gives a left limit of 0 and leaves the other three at plus or minus
	// 199980.
	const bool bounded = fn.nargs >= 2;
	rect bounds(0, 1, 0, 1);
	if (bounded)
	{
		bounds.m_x_min = static_cast<float>(fn.arg(1).to_number());
		bounds.m_y_min = fn.nargs >= 3 ? static_cast<float>(fn.arg(2).to_number()) : -k_default_drag_bound;
		bounds.m_x_max = fn.nargs >= 4 ? static_cast<float>(fn.arg(3).to_number()) : k_default_drag_bound;
		bounds.m_y_max = fn.nargs >= 5 ? static_cast<float>(fn.arg(4).to_number()) : k_default_drag_bound;
	}
	r->start_drag(clip, lock, bounded, bounds);
}

void sprite_stop_drag(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	root* r = clip ? clip->get_root() : nullptr;
	// Several clips share the root's one drag state, so a clip may end the drag just when it is
	// the one being dragged.
	if (r && r->get_drag_state().m_character.get_ptr() == clip)
		r->stop_drag();
}

void sprite_getnexthighestdepth(const fn_call& fn)
{
	// get_highest_depth() is already the next free depth, as get_canvas() uses it, so nothing is
	// added.
	if (sprite_instance* clip = sprite_getptr(fn))
		sprite_set_result(fn, as_value(clip->get_highest_depth() - k_script_depth_offset));
}

void sprite_instance_at_depth(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	character* found = nullptr;
	if (clip && fn.nargs >= 1)
		found = clip->get_display_list().get_character_at_depth(sprite_script_depth(fn.arg(0)));
	// Written on each path: without a clip, an argument or a character at the depth, the script
	// gets a null object.
	sprite_set_result(fn, as_value(found));
}

void sprite_create_text_field(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	// Stored first, so a wrong argument count answers null.
	sprite_set_result(fn, as_value(static_cast<as_object*>(nullptr)));
	if (fn.nargs != 6)
	{
		log_error("createTextField: the number of arguments must be 6\n");
		return;
	}
	// Drops the fraction before the position and size are used: x = 10.7 becomes 10, which
	// create_text_field() turns into 200 twips.
	const auto integer = [&fn](int n) { return static_cast<float>(to_int32(fn.arg(n).to_number())); };
	sprite_set_result(fn, as_value(clip->create_text_field(sprite_text_arg(fn, 0), sprite_script_depth(fn.arg(1)),
							  integer(2), integer(3), integer(4), integer(5))));
}

void sprite_attach_movie(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	if (fn.nargs < 3)
	{
		log_error("attachMovie needs 3 or 4 args\n");
		return;
	}
	sprite_instance* made =
		clip->attach_movie(sprite_text_arg(fn, 0), sprite_text_arg(fn, 1), sprite_script_depth(fn.arg(2)));
	// The init members are copied once attach_movie() has placed the clip and advanced it a first
	// time, so that first advance does not see them.
	if (made && fn.nargs > 3)
		sprite_copy_init_object(fn, 3, made);
	sprite_set_result(fn, as_value(made));
}

void sprite_set_fps(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (clip && fn.nargs == 1)
		clip->set_fps(static_cast<float>(fn.arg(0).to_number()));
}

void sprite_add_script(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (clip && fn.nargs == 2)
		clip->add_script(to_int32(fn.arg(0).to_number()), fn.arg(1).to_function());
}

// Accepts a depth or another clip. A number finds whoever is at that depth; if nobody is, the clip
// simply moves there, otherwise both forms end in the same swap.
void sprite_swap_depths(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	if (!clip)
		return;
	if (fn.nargs != 1)
	{
		log_error("swapDepths needs one arg\n");
		return;
	}
	sprite_instance* parent = cast_to<sprite_instance>(clip->get_parent());
	const as_value& arg = fn.arg(0);
	character* other = nullptr;
	if (arg.is_number() && !std::isnan(arg.to_number()))
	{
		const int depth = sprite_script_depth(arg);
		// Tested before the parent, so a clip given its own depth returns quietly even when it has
		// no parent clip.
		if (depth == clip->get_depth())
			return;
		if (!parent)
		{
			log_error("can't do _root.swapDepths\n");
			return;
		}
		other = parent->get_display_list().get_character_at_depth(depth);
		if (!other)
		{
			parent->get_display_list().change_character_depth(clip, depth);
			return;
		}
	}
	else if (arg.is_object())
		other = cast_to<character>(arg.to_object());
	else
	{
		log_error("swapDepths has received invalid arg\n");
		return;
	}
	// The partner must be a clip: a text field or a shape at the wanted depth fails this cast and
	// nothing moves.
	sprite_instance* partner = cast_to<sprite_instance>(other);
	if (!partner)
	{
		log_error("It is impossible to swap NULL character\n");
		return;
	}
	// A swap happens inside one display list, so both clips must belong to it.
	if (!parent || partner->get_parent() != parent)
	{
		log_error("MovieClips should have the same parent\n");
		return;
	}
	// The characters' own depths and their places in the parent's list are two records of the same
	// order. Both are exchanged here, and changing one alone would leave them at odds.
	const uint16_t depth = clip->get_depth();
	clip->set_depth(partner->get_depth());
	partner->set_depth(depth);
	parent->get_display_list().swap_characters(clip, partner);
}

void sprite_get_bounds(const fn_call& fn)
{
	sprite_instance* clip = sprite_getptr(fn);
	player* p = clip ? clip->get_player() : nullptr;
	if (!p)
		return;
	// Without a usable argument the bounds are given in the clip's own space.
	character* target = clip;
	if (fn.nargs == 1)
		if (character* given = cast_to<character>(fn.arg(0).to_object()))
			target = given;
	rect box;
	clip->get_bound(&box);
	// The box takes two steps: from the parent's space to the world, then through the target's
	// inverse into its space. A box from 200 to 400 under a parent shifted by 100 is 300 to 500 in
	// the world; a target also shifted by 100 sees 200 to 400, reported as 10 to 20 pixels.
	if (character* parent = clip->get_parent())
		parent->get_world_matrix().transform(&box);
	matrix to_target;
	to_target.set_inverse(target->get_world_matrix());
	to_target.transform(&box);
	const smart_ptr<as_object> bounds(new (swf::MEMHINT_DEFAULT) as_object(p));
	if (!bounds)
		return;
	bounds->set_member("xMin", as_value(static_cast<double>(box.m_x_min / k_twips_per_pixel)));
	bounds->set_member("yMin", as_value(static_cast<double>(box.m_y_min / k_twips_per_pixel)));
	bounds->set_member("xMax", as_value(static_cast<double>(box.m_x_max / k_twips_per_pixel)));
	bounds->set_member("yMax", as_value(static_cast<double>(box.m_y_max / k_twips_per_pixel)));
	sprite_set_result(fn, as_value(bounds.get_ptr()));
}

void sprite_local_global(const fn_call& fn)
{
	sprite_transform_point(fn, true);
}

void sprite_global_local(const fn_call& fn)
{
	sprite_transform_point(fn, false);
}

void sprite_loadmovie(const fn_call& fn)
{
	// Passes this as it stands rather than the clip from sprite_getptr(), so the environment
	// decides what the file is loaded into.
	if (fn.nargs >= 1 && fn.env)
		fn.env->load_file(sprite_text_arg(fn, 0).c_str(), as_value(fn.this_ptr));
}

void sprite_unloadmovie(const fn_call& fn)
{
	if (fn.env)
		fn.env->load_file("", as_value(fn.this_ptr));
}

void sprite_begin_fill(const fn_call& fn)
{
	drawing_api* pen = sprite_pen(fn);
	if (!pen)
		return;
	// Opaque black when the script names no colour.
	rgba color(0, 0, 0, 255);
	if (fn.nargs >= 1)
		color = sprite_color_arg(fn.arg(0), 255);
	if (fn.nargs >= 2)
	{
		const int alpha = to_int32(fn.arg(1).to_number());
		// Clamped before scaling so the byte cannot wrap: 50 gives 127, and 150 counts as 100 and
		// gives 255.
		color.m_a = static_cast<uint8_t>((alpha < 0 ? 0 : (alpha > 100 ? 100 : alpha)) * 255 / 100);
	}
	pen->begin_fill(color);
}

void sprite_end_fill(const fn_call& fn)
{
	if (drawing_api* pen = sprite_pen(fn))
		pen->end_fill();
}

void sprite_line_to(const fn_call& fn)
{
	drawing_api* pen = sprite_pen(fn);
	// With fewer than two coordinates nothing is drawn, although the canvas now exists.
	if (pen && fn.nargs >= 2)
		pen->line_to(sprite_twips_arg(fn, 0), sprite_twips_arg(fn, 1));
}

void sprite_move_to(const fn_call& fn)
{
	drawing_api* pen = sprite_pen(fn);
	if (pen && fn.nargs >= 2)
		pen->move_to(sprite_twips_arg(fn, 0), sprite_twips_arg(fn, 1));
}

void sprite_curve_to(const fn_call& fn)
{
	drawing_api* pen = sprite_pen(fn);
	if (pen && fn.nargs >= 4)
		pen->curve_to(
			sprite_twips_arg(fn, 0), sprite_twips_arg(fn, 1), sprite_twips_arg(fn, 2), sprite_twips_arg(fn, 3));
}

void sprite_clear(const fn_call& fn)
{
	// Goes to the clip instead of sprite_pen(), so clearing a clip that never drew does not create
	// a canvas.
	if (sprite_instance* clip = sprite_getptr(fn))
		clip->clear_canvas();
}

void sprite_line_style(const fn_call& fn)
{
	drawing_api* pen = sprite_pen(fn);
	if (!pen)
		return;
	// A call without arguments turns the line off.
	if (fn.nargs == 0)
	{
		pen->clear_line_style();
		return;
	}
	const float given = static_cast<float>(fn.arg(0).to_number());
	// NaN is tested first, because fmax() would turn it into 0; it gets the greatest thickness
	// instead.
	const float thickness =
		std::isnan(given) ? k_max_line_thickness : std::fmin(std::fmax(given, 0.0f), k_max_line_thickness);
	rgba color(0, 0, 0, 255);
	if (fn.nargs >= 2)
		color = sprite_color_arg(fn.arg(1), 255);
	if (fn.nargs >= 3)
	{
		// Here fmax() is left to deal with NaN, which becomes 0 and so fully transparent.
		const float alpha = std::fmin(std::fmax(static_cast<float>(fn.arg(2).to_number()), 0.0f), 100.0f);
		color.m_a = static_cast<uint8_t>(alpha / 100.0f * 255.0f);
	}
	// Thickness goes to the pen in whole twips: 0.5 pixels becomes 10.
	pen->set_line_style(static_cast<uint16_t>(thickness * k_twips_per_pixel), color);
}

} // namespace swfrt
