// The display-list, creation, drawing and picking operations of movie clips.
#include <cfloat>
#include <cmath>
#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/point.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/base/swf_event.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/drawing_api.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{

namespace
{

// Edits the children in a clip's display list and walks that list to draw, measure and pick.
// Children are made by the player with their parent already set, held in a smart pointer while
// they are named, and then handed to a display list; most creation functions return null when the
// list refuses the child. Space matters throughout: a clip's bound is expressed in its parent's
// space, so bounds are mapped outward by matrices on the way up, while mouse points are mapped
// inward by inverse matrices on the way down to the children.
bool sprite_display_has_area(const rect& r)
{
	// Both sides must be strictly positive: a rect from x 0 to 100 and y 5 to 5 has height 0 and
	// no area. An inverted rect gives negative differences and is refused too.
	return r.m_x_max - r.m_x_min > 0 && r.m_y_max - r.m_y_min > 0;
}

//! ch's bound in the space of its parent's world matrix, when the parent lives.
rect sprite_display_world_bound(character* ch)
{
	rect r;
	ch->get_bound(&r);
	// An empty bound stays empty: its corners would span the whole plane once mapped.
	character* parent = ch->get_parent();
	// get_bound() has already applied ch's own matrix, so the parent's world matrix is the one
	// still missing; ch's world matrix would apply its own part twice. Without a parent the bound
	// is returned as it is.
	if (parent && r.m_x_min <= r.m_x_max && r.m_y_min <= r.m_y_max)
		parent->get_world_matrix().transform(&r);
	return r;
}

} // namespace

// Creates the child, names it and turns each clip event into a function member before the child
// enters the display list. add_display_object() relies on this order: its CONSTRUCT event can then
// find a handler. Returns null without a player or a definition for character_id.
smart_ptr<character> sprite_instance::make_child(int character_id, const char* name,
	const array<swf_event*>& events)
{
	player* p = get_player();
	character_def* def = m_def->get_character_def(character_id);
	smart_ptr<character> ch(p && def ? p->create_character_instance(def, this, character_id) : nullptr);
	if (!ch)
		return ch;
	ch->set_name(name ? name : "");
	static const array<with_stack_entry> s_no_with_stack;
	// The events of one handler block (one record, several flags) share one function.
	smart_ptr<as_s_function> fn;
	// Sharing works for neighbouring events: the block is compared with the previous one, so
	// blocks in the order A, A, B, A make three functions.
	const action_block* fn_block = nullptr;
	for (const swf_event* ev : events)
	{
		if (!ev->m_handler)
			continue;
		if (ev->m_handler.get_ptr() != fn_block)
		{
			const action_buffer handler(ev->m_handler.get_ptr());
			fn = new (swf::MEMHINT_DEFAULT) as_s_function(p, handler, 0, s_no_with_stack);
			// Recorded even when the allocation failed, so further events of the same block are
			// skipped by the null test below instead of trying again.
			fn_block = ev->m_handler.get_ptr();
			if (!fn)
				continue;
			// The function starts at offset 0 and its length is the whole buffer, so the complete
			// handler block is its body.
			fn->m_length = handler.get_length();
			fn->m_target = ch.get_ptr();
		}
		if (!fn)
			continue;
		const event_id id(static_cast<uint8_t>(ev->m_event_code));
		// on_event() looks handlers up by this same get_function_name(), so the event and its
		// member meet under one name.
		ch->set_member(kx_stringi(id.get_function_name()), as_value(fn.get_ptr()));
	}
	return ch;
}

// Ends in one of three ways: an unknown id is logged and dropped, a matching child already at the
// depth is moved, or a new child is made and placed.
void sprite_instance::add_display_object(int character_id, const char* name, const array<swf_event*>& events, int depth,
	bool replace_if_depth_is_occupied, const cxform* color_transform, const matrix* mat, const effect* fx, float ratio,
	int clip_depth)
{
	if (!m_def || !m_def->get_character_def(character_id))
	{
		log_error("sprite::add_display_object(): unknown cid = %d\n", character_id);
		return;
	}
	const kx_string child_name(name ? name : "");
	character* existing = m_display_list.get_character_at_depth(depth);
	// The same id and name at this depth keep the living child, with its members and timeline;
	// events and the replace flag are then ignored. With id 12 named "a" at depth 5, a tag for 12
	// "a" moves it, while 12 "b" makes a new child. A null name compares as empty.
	if (existing && existing->get_id() == character_id && existing->get_name() == child_name)
	{
		move_display_object(depth, color_transform, mat, fx, ratio, clip_depth);
		return;
	}
	const smart_ptr<character> ch = make_child(character_id, name, events);
	if (!ch)
		return;
	m_display_list.add_display_object(ch.get_ptr(), depth, replace_if_depth_is_occupied, color_transform, mat, fx,
		ratio, clip_depth);
	// Sent after placing, so the handler runs with the child already handed to the list; ch keeps
	// the child alive while it runs.
	ch->on_event(event_id(event_id::CONSTRUCT));
}

void sprite_instance::move_display_object(int depth, const cxform* color_transform, const matrix* mat, const effect* fx,
	float ratio, int clip_depth)
{
	m_display_list.move_display_object(depth, color_transform, mat, fx, ratio, clip_depth);
}

// Unlike add_display_object(), this bypasses make_child(): the new child gets no clip event
// handlers and no CONSTRUCT event. If the player makes nothing, the overload below returns early
// and the old child stays.
void sprite_instance::replace_display_object(int character_id, const char* name, int depth,
	const cxform* color_transform, const matrix* mat, const effect* fx, float ratio, int clip_depth)
{
	player* p = get_player();
	character_def* def = m_def ? m_def->get_character_def(character_id) : nullptr;
	if (!def || !p)
	{
		log_error("sprite::replace_display_object(): unknown cid = %d\n", character_id);
		return;
	}
	const smart_ptr<character> ch(p->create_character_instance(def, this, character_id));
	replace_display_object(ch.get_ptr(), name, depth, color_transform, mat, fx, ratio, clip_depth);
}

void sprite_instance::replace_display_object(character* ch, const char* name, int depth,
	const cxform* color_transform, const matrix* mat, const effect* fx, float ratio, int clip_depth)
{
	if (!ch)
		return;
	// Keeps ch alive through the naming and the list's work, whatever other references are dropped
	// meanwhile.
	const smart_ptr<character> hold(ch);
	// A null or empty name leaves the name ch already has.
	if (name && *name)
		ch->set_name(name);
	m_display_list.replace_display_object(ch, depth, color_transform, mat, fx, ratio, clip_depth);
}

void sprite_instance::remove_display_object(int depth, int character_id)
{
	m_display_list.remove_display_object(depth, character_id);
}

void sprite_instance::remove_display_object(const kx_string& name)
{
	// The depth and id are read from the child that was found, so the removal names exactly that
	// child. An unknown name does nothing.
	if (character* ch = m_display_list.get_character_by_name(name))
		m_display_list.remove_display_object(ch->get_depth(), ch->get_id());
}

int sprite_instance::get_id_at_depth(int depth) const
{
	character* ch = m_display_list.get_character_at_depth(depth);
	// Clips from attach_movie() are created with id -1 as well, so a caller that must tell an
	// empty depth from such a clip should look up the character itself.
	return ch ? ch->get_id() : -1;
}

// The copy becomes a sibling: it is created under this clip's parent and placed in the parent's
// list. A clip whose parent is not a clip has no such list, hence the null result.
character* sprite_instance::clone_display_object(const kx_string& name, int depth)
{
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	player* p = get_player();
	if (!parent || !p)
	{
		log_error("can't clone _root\n");
		return nullptr;
	}
	movie_definition_sub* def = m_def.get_ptr();
	// An id of -1 marks a clip that was loaded or attached, and the copy keeps that mark; other
	// clips give their copies id 0.
	const bool loaded = get_id() == -1;
	if (loaded && !cast_to<movie_def_impl>(def) && !cast_to<sprite_definition>(def))
		return nullptr;
	const smart_ptr<sprite_instance> copy(p->create_sprite_instance(def, m_root.get_ptr(), parent, loaded ? -1 : 0));
	if (!copy)
		return nullptr;
	copy->set_name(name);
	if (!parent->m_display_list.add_display_object(copy.get_ptr(), depth, true, nullptr, nullptr, nullptr,
			get_ratio(), get_clip_depth()))
		return nullptr;
	// Placing passed no transforms, so the look is copied here, once the parent's list has
	// accepted the copy. The members follow last.
	copy->set_cxform(get_cxform());
	copy->set_matrix(get_matrix());
	copy->set_effect(get_effect());
	copy_to(copy.get_ptr());
	return copy.get_ptr();
}

// Returns null when the export is missing or is not a sprite, since the cast fails, and when the
// list refuses the depth.
sprite_instance* sprite_instance::attach_movie(const kx_string& export_name, const kx_string& new_name, int depth)
{
	sprite_definition* def = cast_to<sprite_definition>(find_exported_resource(kx_stringi(export_name)));
	player* p = get_player();
	if (!def || !p)
		return nullptr;
	const smart_ptr<sprite_instance> clip(p->create_sprite_instance(def, m_root.get_ptr(), this, -1));
	if (!clip)
		return nullptr;
	clip->set_name(new_name);
	if (!m_display_list.add_display_object(clip.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0, 0))
		return nullptr;
	clip->set_cxform(get_cxform());
	clip->set_matrix(get_matrix());
	clip->set_effect(get_effect());
	// The caller gets a clip that has been advanced once; display() does the same for clips not
	// yet marked as advanced.
	clip->advance(1.0f);
	return clip.get_ptr();
}

// Climbs the parents to the nearest clip that plays a whole movie and asks that movie alone. A
// clip nested in a loaded movie therefore sees that movie's exports, not those of the movie around
// it.
character_def* sprite_instance::find_exported_resource(const kx_stringi& name)
{
	if (movie_def_impl* movie = cast_to<movie_def_impl>(m_def.get_ptr()))
		return movie->get_exported_resource(name);
	character* parent = get_parent();
	return parent ? parent->find_exported_resource(name) : character::find_exported_resource(name);
}

// The new clip plays a fresh sprite definition made just for it. The local smart pointer holds
// that definition until the clip has been created from it.
sprite_instance* sprite_instance::add_empty_movieclip(const kx_string& name, int depth)
{
	player* p = get_player();
	if (!p)
		return nullptr;
	const smart_ptr<sprite_definition> def(new (swf::MEMHINT_DEFAULT) sprite_definition(p, nullptr));
	if (!def)
		return nullptr;
	const smart_ptr<sprite_instance> clip(p->create_sprite_instance(def.get_ptr(), m_root.get_ptr(), this, 0));
	if (!clip)
		return nullptr;
	clip->set_name(name);
	if (!m_display_list.add_display_object(clip.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0, 0))
		return nullptr;
	return clip.get_ptr();
}

character* sprite_instance::create_text_field(const kx_string& name, int depth, float x, float y, float width,
	float height)
{
	player* p = get_player();
	if (!p)
		return nullptr;
	const smart_ptr<edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) edit_text_character_def(width, height));
	if (!def)
		return nullptr;
	const smart_ptr<character> text(p->create_edit_text_character(def.get_ptr(), this, 0));
	if (!text)
		return nullptr;
	text->set_name(name);
	if (!m_display_list.add_display_object(text.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0, 0))
		return nullptr;
	matrix at;
	// Positions arrive in pixels and the matrix works in twips, so x = 10 becomes 200. NaN and
	// infinity become 0, which keeps them out of the matrix. The width and height went to the
	// definition unscaled.
	at.m_[0][2] = std::isfinite(x) ? x * 20.0f : 0.0f;
	at.m_[1][2] = std::isfinite(y) ? y * 20.0f : 0.0f;
	text->set_matrix(at);
	return text.get_ptr();
}

// m_canvas and m_canvas_pen are set and cleared as a pair. The pen is a plain pointer, so it may
// be used just while m_canvas holds the character, which is why the return tests m_canvas.
drawing_api* sprite_instance::get_canvas()
{
	player* p = get_player();
	if (!m_canvas && p)
	{
		drawing_api* pen = create_drawing_api(p);
		if (!pen)
			return nullptr;
		const smart_ptr<character_def> def(pen->get_definition());
		m_canvas = p->create_generic_character(def.get_ptr(), this, 0);
		// m_canvas is still null here, so the next drawing call tries again.
		if (!m_canvas)
			return nullptr;
		m_canvas_pen = pen;
		m_display_list.add_display_object(m_canvas.get_ptr(), m_display_list.get_highest_depth(), false, nullptr,
			nullptr, nullptr, 0, 0);
	}
	return m_canvas ? m_canvas_pen : nullptr;
}

void sprite_instance::clear_canvas()
{
	if (!m_canvas)
		return;
	// The list must be told first, while m_canvas still points to the character to remove.
	m_display_list.remove_display_object(m_canvas.get_ptr());
	m_canvas = nullptr;
	m_canvas_pen = nullptr;
}

character* sprite_instance::replace_me(character_def* def)
{
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	player* p = get_player();
	if (!parent || !p)
	{
		log_error("character can't replace _root\n");
		return nullptr;
	}
	const smart_ptr<character> ch(p->create_character_instance(def, parent, 0));
	if (!ch)
		return nullptr;
	// A copy, because the replacement can drop the last reference to this clip and its name with
	// it. After the call below, no member of this clip may be touched.
	const kx_string name(get_name());
	parent->replace_display_object(ch.get_ptr(), name.c_str(), get_depth(), nullptr, nullptr, nullptr, get_ratio(),
		get_clip_depth());
	return ch.get_ptr();
}

character* sprite_instance::replace_me(movie_definition_sub* movie)
{
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	player* p = get_player();
	if (!parent || !p || !cast_to<movie_def_impl>(movie))
	{
		// A root of its own would have no owner to keep it: only clips take another movie's place.
		log_error("character can't replace _root\n");
		return nullptr;
	}
	// The id -1 marks the clip as a loaded movie, the mark clone_display_object() checks.
	const smart_ptr<sprite_instance> clip(p->create_sprite_instance(movie, m_root.get_ptr(), parent, -1));
	if (!clip)
		return nullptr;
	const kx_string name(get_name());
	parent->replace_display_object(clip.get_ptr(), name.c_str(), get_depth(), nullptr, nullptr, nullptr, get_ratio(),
		get_clip_depth());
	return clip.get_ptr();
}

void sprite_instance::display()
{
	// A clip shown on a mesh is drawn by its scene node, which lets go of the link meanwhile.
	if (!get_visible() || get_scene_link())
		return;
	// Advancing and drawing can run scripts or callbacks that remove this clip, and members are
	// still used afterwards.
	const smart_ptr<sprite_instance> hold(this);
	if (!m_advanced)
		advance(1.0f);
	player* p = get_player();
	const int blend = get_effect().m_blend_mode;
	// The outermost clip with a blend mode decides how its whole subtree draws.
	const bool blends = blend != blend_mode::NORMAL && p && p->get_blend_mode_stack().empty();
	// Nested clips find the stack filled and leave the mode alone, so a subtree is drawn with one
	// mode. The result is kept in blends so that the pop below matches this push.
	if (blends)
	{
		p->get_blend_mode_stack().push_back(blend);
		if (s_render_handler)
			s_render_handler->set_blend_mode(static_cast<blend_mode::id>(blend));
	}
	m_display_list.display();
	if (blends)
	{
		p->get_blend_mode_stack().pop_back();
		if (s_render_handler)
			s_render_handler->set_blend_mode(blend_mode::NORMAL);
	}
	do_display_callback();
}

void sprite_instance::update_world_matrix()
{
	// The clip's own matrix comes first, because the children's world matrices build on it.
	character::update_world_matrix();
	for (int i = 0; i < m_display_list.size(); ++i)
		m_display_list.get_character(i)->update_world_matrix();
}

void sprite_instance::update_world_cxform()
{
	character::update_world_cxform();
	for (int i = 0; i < m_display_list.size(); ++i)
		m_display_list.get_character(i)->update_world_cxform();
}

void sprite_instance::get_bound(rect* bound)
{
	character::get_bound(bound);
	for (int i = 0; i < m_display_list.size(); ++i)
	{
		rect child;
		m_display_list.get_character(i)->get_bound(&child);
		// Empty children would otherwise stretch the result with meaningless corners.
		if (!sprite_display_has_area(child))
			continue;
		// The child's bound is in this clip's space; this clip's matrix brings it to the parent's
		// space, where bound already is. With a shift of 50, a child from 0 to 100 becomes 50 to
		// 150, and a bound from -10 to 60 grows to -10 to 150.
		get_matrix().transform(&child);
		bound->m_x_min = std::fmin(bound->m_x_min, child.m_x_min);
		bound->m_y_min = std::fmin(bound->m_y_min, child.m_y_min);
		bound->m_x_max = std::fmax(bound->m_x_max, child.m_x_max);
		bound->m_y_max = std::fmax(bound->m_y_max, child.m_y_max);
	}
}

// The two modes take the point in different spaces: without shape_flag it is compared with the
// world bound, edges included and visibility ignored; with it, the point is in the parent's space
// and is carried inward child by child.
bool sprite_instance::hit_test(float x, float y, bool shape_flag)
{
	if (!shape_flag)
	{
		const rect r = sprite_display_world_bound(this);
		return x >= r.m_x_min && x <= r.m_x_max && y >= r.m_y_min && y <= r.m_y_max;
	}
	if (!get_visible())
		return false;
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	for (int i = 0; i < m_display_list.size(); ++i)
	{
		character* child = m_display_list.get_character(i);
		if (child->get_visible() && child->hit_test(local.m_x, local.m_y))
			return true;
	}
	return false;
}

bool sprite_instance::hit_test(character* other)
{
	if (!other)
		return false;
	const rect a = sprite_display_world_bound(this);
	const rect b = sprite_display_world_bound(other);
	// Overlap is the negation of the four ways to lie apart. Touching edges count as a hit: 100
	// against 100 is not greater.
	return !(b.m_y_min > a.m_y_max || b.m_y_max < a.m_y_min || b.m_x_min > a.m_x_max || b.m_x_max < a.m_x_min);
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible())
		return nullptr;
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	character* handler = nullptr;
	character* last = nullptr;
	bool non_handling_hit = false;
	// Runs from the end of the list, so the children on top are asked first.
	for (int i = m_display_list.size() - 1; i >= 0; --i)
	{
		character* child = m_display_list.get_character(i);
		if (!child->get_visible())
			continue;
		last = child->get_topmost_mouse_entity(local.m_x, local.m_y);
		if (last && last->can_handle_mouse_event())
		{
			handler = last;
			break;
		}
		if (last)
			non_handling_hit = true;
		// A visible child named "hitzone" ends the search whether or not it was hit, so children
		// below it are not asked.
		if (child->get_name() == "hitzone")
			break;
	}
	// A clip that handles the mouse itself takes it from its children, so a button-like clip
	// answers as one target whichever child was hit.
	if (handler)
		return can_handle_mouse_event() ? this : handler;
	if (non_handling_hit && can_handle_mouse_event())
		return this;
	return last;
}

} // namespace swfrt
