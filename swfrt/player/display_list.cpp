/*
 * Keeps a clip's children in one array sorted by depth and carries out their placing, moving,
 * replacing, removal, advance and drawing. Lookups by depth are binary searches on that order, so
 * code that changes a depth has to move the child as well; case-blind lookups by name go through a
 * hash that placing, removing and renaming keep in step. Placing and removing run movie code that
 * may edit the same list, which is why children are held by smart pointers and indices are
 * searched again afterwards. All lists share one nesting counter and one walk stack.
 */
#include "swfrt/player/display_list.h"

#include <vector>

#include "swfrt/base/cxform.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/root.h"

namespace swfrt
{

namespace
{

const int k_display_list_lowest_depth = 16384;
const int k_display_list_index_room = 8;
//! Placements running inside a placement: a child runs its first frame as it is placed, and
//! that frame may place more (a sprite that places itself would nest without end).
int s_display_list_nesting = 0;

//! Whether ch lies deeper in the display tree than clips may nest.
bool display_list_too_deep(const character* ch)
{
	// Counts the ancestors of ch and stops at the first one past the limit, so a parent chain is
	// walked at most one step beyond k_max_clip_depth.
	int depth = 0;
	for (const character* c = ch->get_parent(); c; c = c->get_parent())
		if (++depth > nesting_limits::k_max_clip_depth)
			return true;
	return false;
}

//! The children of every list being walked, nested walks above the outer ones. It only grows,
//! so a steady frame allocates nothing.
std::vector<smart_ptr<character> >& display_list_walk_stack()
{
	static std::vector<smart_ptr<character> > s_stack;
	return s_stack;
}

// Returns a held copy and shrinks the stack before the caller uses the child, so a nested walk may
// push above the base and reallocate the vector meanwhile.
smart_ptr<character> display_list_pop(std::vector<smart_ptr<character> >& stack)
{
	smart_ptr<character> ch = stack.back();
	stack.pop_back();
	return ch;
}

//! Fully transparent by its own colour transform: neither drawn nor submitted as a mask.
bool display_list_is_transparent(const character* ch)
{
	const cxform& c = ch->get_cxform();
	return c.m_[3][0] == 0 && c.m_[3][1] == 0;
}

} // namespace

int display_object_info::compare(const character* a, const character* b)
{
	return a->get_depth() < b->get_depth() ? -1 : a->get_depth() > b->get_depth() ? 1 : 0;
}

// Gives the array back without going through remove(), so no kill-focus or unload events are sent
// from here.
display_list::~display_list()
{
	m_children.release_buffer();
}

int display_list::find_display_index(int depth) const
{
	// Halves the range until low is the first child not below depth. With depths 3, 5, 5, 9,
	// asking for 5 gives 1, asking for 6 gives 3, and asking for 10 gives 4, the size.
	int low = 0;
	int high = m_children.size();
	while (low < high)
	{
		const int mid = (low + high) / 2;
		if (m_children[mid]->get_depth() < depth)
			low = mid + 1;
		else
			high = mid;
	}
	return low;
}

int display_list::get_display_index(int depth) const
{
	const int index = find_display_index(depth);
	return index < m_children.size() && m_children[index]->get_depth() == depth ? index : -1;
}

character* display_list::get_character_at_depth(int depth) const
{
	const int index = get_display_index(depth);
	return index < 0 ? nullptr : m_children[index].get_ptr();
}

int display_list::get_character_by_ptr(const character* ch) const
{
	for (int i = 0; i < m_children.size(); ++i)
		if (m_children[i].get_ptr() == ch)
			return i;
	return -1;
}

character* display_list::get_character_by_name(const kx_string& name) const
{
	for (const smart_ptr<character>& ch : m_children)
		if (ch->get_name() == name)
			return ch.get_ptr();
	return nullptr;
}

character* display_list::get_character_by_name_i(const kx_stringi& name) const
{
	character* found = nullptr;
	m_name_index.get(name, &found);
	return found;
}

bool display_list::insert_at(int index, character* ch)
{
	// An empty pointer is appended first because growing is the step that can fail; the children
	// from index on then shift up one place and ch takes the gap.
	if (!m_children.push_back(smart_ptr<character>()))
		return false;
	for (int i = m_children.size() - 1; i > index; --i)
		m_children[i] = m_children[i - 1];
	m_children[index] = ch;
	return true;
}

void display_list::erase_at(int index)
{
	for (int i = index; i + 1 < m_children.size(); ++i)
		m_children[i] = m_children[i + 1];
	m_children.pop_back();
}

void display_list::index_name(character* ch)
{
	if (ch->get_name().empty())
		return;
	if (m_name_index.slot_count() == 0)
		m_name_index.set_raw_capacity(k_display_list_index_room);
	// The first child to claim a name keeps it; a later one with the same name in any case stays
	// unindexed until unindex_name() hands the entry on.
	const kx_stringi key(ch->get_name());
	if (!m_name_index.find(key))
		m_name_index.add(key, ch);
}

void display_list::unindex_name(const character* ch, const kx_string& name)
{
	character* owner = nullptr;
	const kx_stringi key(name);
	if (name.empty() || !m_name_index.get(key, &owner) || owner != ch)
		return;
	m_name_index.remove(key);
	// The next child of that name (in list order) is now the first one listed under it.
	for (const smart_ptr<character>& other : m_children)
		if (other.get_ptr() != ch && kx_string::stricmp(other->get_name().c_str(), name.c_str()) == 0)
		{
			m_name_index.add(key, other.get_ptr());
			return;
		}
}

void display_list::notify_renamed(character* ch, const kx_string& old_name)
{
	if (get_character_by_ptr(ch) < 0)
		return;
	// The child already carries its new name here, so the old entry is found through old_name and
	// must go first. If only the case changes, say box to Box, claiming first would find the old
	// entry, and dropping it afterwards would leave none.
	unindex_name(ch, old_name);
	index_name(ch);
}

void display_list::add_keypress_listener(character* ch)
{
	root* r = ch->get_root();
	if (r && ch->has_keypress_event())
		r->get_keypress_listeners().add(ch);
}

void display_list::remove_keypress_listener(character* ch)
{
	if (root* r = ch->get_root())
		r->get_keypress_listeners().remove(ch);
}

bool display_list::add_display_object(character* ch, int depth, bool replace, const cxform* cx, const matrix* mat,
	const effect* fx, float ratio, int clip_depth)
{
	if (!ch)
		return false;
	if (s_display_list_nesting >= nesting_limits::k_max_clip_depth || display_list_too_deep(ch))
	{
		log_error("error: display objects placed %d deep; the child at depth %d is not placed\n",
			nesting_limits::k_max_clip_depth, depth);
		return false;
	}
	const smart_ptr<character> hold(ch);
	int index = find_display_index(depth);
	if (replace && index < m_children.size() && m_children[index]->get_depth() == depth)
	{
		remove(index);
		// Its unload handler may have changed the list.
		index = find_display_index(depth);
	}
	ch->set_depth(static_cast<uint16_t>(depth));
	ch->point_cxform_at(cx);
	ch->point_matrix_at(mat);
	ch->point_effect_at(fx);
	ch->set_ratio(ratio);
	ch->set_clip_depth(clip_depth);
	if (!insert_at(index, ch))
		return false;
	index_name(ch);
	// The child has its depth, transforms and name entry before its first frame runs, so code in
	// that frame finds it in the list. The counter is raised around this call so that placements
	// made by the frame count as nested.
	++s_display_list_nesting;
	ch->execute_frame_tags(0, false);
	--s_display_list_nesting;
	add_keypress_listener(ch);
	return true;
}

void display_list::move_display_object(int depth, const cxform* cx, const matrix* mat, const effect* fx, float ratio,
	int)
{
	if (m_children.empty())
	{
		log_error("error: move_display_object() -- no objects on display list\n");
		return;
	}
	const int index = find_display_index(depth);
	// The search may land on the next deeper child, hence the exact depth test below; a depth past
	// the last child is ignored without a log line.
	if (index >= m_children.size())
		return;
	character* ch = m_children[index].get_ptr();
	if (ch->get_depth() != depth)
	{
		log_error("error: move_display_object() -- no object at depth %d\n", depth);
		return;
	}
	if (!ch->get_accept_anim_moves())
		return;
	if (cx)
		ch->point_cxform_at(cx);
	if (mat)
		ch->point_matrix_at(mat);
	if (fx)
		ch->point_effect_at(fx);
	ch->set_ratio(ratio);
}

void display_list::replace_display_object(character* ch, int depth, const cxform* cx, const matrix* mat,
	const effect* fx, float ratio, int clip_depth)
{
	if (!ch)
		return;
	const int index = find_display_index(depth);
	if (index >= m_children.size())
	{
		add_display_object(ch, depth, true, cx, mat, fx, ratio, clip_depth);
		return;
	}
	const smart_ptr<character> hold(ch);
	// The previous child may go back to a pool: what it owns is copied before it leaves.
	character* previous = m_children[index].get_ptr();
	const matrix old_matrix = previous->get_matrix();
	const cxform old_cxform = previous->get_cxform();
	const effect old_effect = previous->get_effect();
	// Null here means the value is the child's own, and only the copy above may be used after the
	// removal; otherwise the value lives outside the child and its address can be passed on.
	const matrix* shared_matrix = previous->has_own_matrix() ? nullptr : &previous->get_matrix();
	const cxform* shared_cxform = previous->has_own_cxform() ? nullptr : &previous->get_cxform();
	const effect* shared_effect = previous->has_own_effect() ? nullptr : &previous->get_effect();
	add_display_object(ch, depth, true, cx, mat, fx, ratio, clip_depth);
	// add_display_object() has already pointed a missing transform at identity, so the inherited
	// values must be set after it.
	if (!mat)
	{
		if (shared_matrix)
			ch->point_matrix_at(shared_matrix);
		else
			ch->set_matrix(old_matrix);
	}
	if (!cx)
	{
		if (shared_cxform)
			ch->point_cxform_at(shared_cxform);
		else
			ch->set_cxform(old_cxform);
	}
	if (!fx)
	{
		if (shared_effect)
			ch->point_effect_at(shared_effect);
		else
			ch->set_effect(old_effect);
	}
}

void display_list::remove(int index)
{
	const smart_ptr<character> ch = m_children[index];
	ch->clear_display_objects();
	ch->on_event(event_id(event_id::KILL_FOCUS));
	ch->on_event(event_id(event_id::UNLOAD));
	// From here until the erase the array may be out of depth order, so the child is searched by
	// pointer, not by depth.
	ch->set_depth(0);
	remove_keypress_listener(ch.get_ptr());
	// The handlers may have changed the list: the child is looked up again.
	const int at = get_character_by_ptr(ch.get_ptr());
	if (at < 0)
		return;
	erase_at(at);
	unindex_name(ch.get_ptr(), ch->get_name());
	ch->set_parent(nullptr);
	// Nothing but this hold is left: the instance can serve again.
	player* p = ch->get_player();
	if (p && ch->is_unused_but_by_owner())
		p->notify_unused_instance(ch.get_ptr());
}

void display_list::remove_display_object(int depth, int id)
{
	const int index = get_display_index(depth);
	if (index < 0)
		return;
	if (id == -1)
	{
		remove(index);
		return;
	}
	for (int i = index; i < m_children.size() && m_children[i]->get_depth() == depth; ++i)
		if (m_children[i]->get_id() == id)
		{
			remove(i);
			return;
		}
	log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* ch)
{
	const int index = get_character_by_ptr(ch);
	if (index >= 0)
		remove(index);
}

void display_list::clear()
{
	while (!m_children.empty())
		remove(0);
}

void display_list::clear_unaffected(const array<int>& depths)
{
	for (int i = 0; i < m_children.size();)
	{
		bool kept = false;
		for (int d : depths)
			kept = kept || d == m_children[i]->get_depth();
		if (kept)
		{
			++i;
			continue;
		}
		const int before = m_children.size();
		remove(i);
		// A handler that removed more, or nothing, leaves i where the walk must go on.
		if (m_children.size() >= before)
			++i;
	}
}

int display_list::get_highest_depth() const
{
	if (m_children.empty())
		return k_display_list_lowest_depth;
	const int highest = m_children.back()->get_depth();
	// A highest depth of 16390 gives 16391, while 5 is raised to 16383 first and gives 16384.
	return (highest > k_display_list_lowest_depth - 1 ? highest : k_display_list_lowest_depth - 1) + 1;
}

void display_list::swap_characters(character* a, character* b)
{
	const int ia = get_character_by_ptr(a);
	const int ib = get_character_by_ptr(b);
	if (a == b || ia < 0 || ib < 0)
		return;
	const smart_ptr<character> hold(m_children[ia]);
	m_children[ia] = m_children[ib];
	m_children[ib] = hold;
}

void display_list::change_character_depth(character* ch, int depth)
{
	const int index = get_character_by_ptr(ch);
	if (index < 0)
		return;
	const smart_ptr<character> hold(ch);
	// Taken out before the new slot is searched, because the search needs the remaining array in
	// order and the index would be off by one if ch still sat before it.
	erase_at(index);
	ch->set_depth(static_cast<uint16_t>(depth));
	insert_at(find_display_index(depth), ch);
}

int display_list::push_snapshot() const
{
	std::vector<smart_ptr<character> >& stack = display_list_walk_stack();
	const int base = static_cast<int>(stack.size());
	// Pushed last to first so that popping yields list order: A, B, C go on as C, B, A and A comes
	// off first.
	for (int i = m_children.size() - 1; i >= 0; --i)
		stack.push_back(m_children[i]);
	return base;
}

bool display_list::advance(float dt)
{
	if (m_children.empty())
		return false;
	std::vector<smart_ptr<character> >& stack = display_list_walk_stack();
	const int base = push_snapshot();
	bool busy = false;
	// The walk ends at its own base, not at an empty stack, as an outer list may still have
	// children waiting below. The snapshot also lets a child change the list: a sibling added now
	// waits for the next call, and a removed one is still visited.
	while (static_cast<int>(stack.size()) > base)
	{
		const smart_ptr<character> ch = display_list_pop(stack);
		if (!ch->get_needs_advance())
			continue;
		ch->advance(dt);
		busy = busy || ch->get_needs_advance();
	}
	return busy;
}

void display_list::construct()
{
	std::vector<smart_ptr<character> >& stack = display_list_walk_stack();
	const int base = push_snapshot();
	while (static_cast<int>(stack.size()) > base)
		display_list_pop(stack)->construct();
}

void display_list::display()
{
	render_handler* rh = s_render_handler;
	// Clip depths of the masks in force, the innermost last.
	array<int> masks;
	for (int i = 0; i < m_children.size(); ++i)
	{
		const smart_ptr<character> ch = m_children[i];
		if (!ch->get_visible() || display_list_is_transparent(ch.get_ptr()))
			continue;
		// A mask covers depths up to its clip depth. With a mask of clip depth 10 inside one of
		// 20, a child at 11 ends the inner mask and keeps the outer, and a child at 21 ends both.
		while (!masks.empty() && ch->get_depth() > masks.back())
		{
			if (rh)
				rh->disable_mask();
			masks.pop_back();
		}
		const int clip_depth = ch->get_clip_depth();
		if (!clip_depth)
		{
			ch->display();
			continue;
		}
		player* p = ch->get_player();
		// The blend mode in force is noted before the mask is drawn and set again afterwards; -1
		// means none was stacked.
		const int blend = p && !p->get_blend_mode_stack().empty() ? p->get_blend_mode_stack().back() : -1;
		if (rh)
			rh->begin_submit_mask();
		ch->display();
		if (rh)
			rh->end_submit_mask();
		masks.push_back(clip_depth);
		if (rh && blend >= 0)
			rh->set_blend_mode(static_cast<blend_mode::id>(blend));
	}
	for (int i = masks.size(); i > 0; --i)
		if (rh)
			rh->disable_mask();
}

void display_list::visit_refs(ref_visitor& v)
{
	for (const smart_ptr<character>& ch : m_children)
		v.visit_through(ch.get_ptr());
}

void display_list::dump(kx_string& tabs)
{
	tabs += "  ";
	log_msg("%s*** displaylist ***\n", tabs.c_str());
	for (const smart_ptr<character>& ch : m_children)
	{
		if (ch->get_name().empty())
			log_msg("%s<noname>\n", tabs.c_str());
		else
			log_msg("%s%s\n", tabs.c_str(), ch->get_name().c_str());
	}
	tabs.resize(tabs.size() - 2);
}

} // namespace swfrt
