#include "swfrt/player/display_list.h"

#include "swfrt/base/cxform.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/player/player.h"

namespace swfrt
{

namespace
{

const int k_lowest_dynamic_depth = 16384;

//! Puts the transforms on ch; a null one gives identity when reset, else keeps ch's own.
void display_list_apply(character* ch, const cxform* cx, const matrix* mat, const effect* fx, float ratio,
	int clip_depth, bool reset)
{
	if (cx)
		ch->set_cxform(*cx);
	else if (reset)
		ch->set_cxform(cxform());
	if (mat)
		ch->set_matrix(*mat);
	else if (reset)
		ch->set_matrix(matrix());
	if (fx)
		ch->set_effect(*fx);
	else if (reset)
		ch->set_effect(effect());
	ch->set_ratio(ratio);
	ch->set_clip_depth(clip_depth);
}

} // namespace

int display_list::get_display_index(int depth) const
{
	for (int i = 0; i < m_children.size(); ++i)
		if (m_children[i]->get_depth() == depth)
			return i;
	return -1;
}

character* display_list::get_character_at_depth(int depth) const
{
	const int index = get_display_index(depth);
	return index < 0 ? nullptr : m_children[index].get_ptr();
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
	for (const smart_ptr<character>& ch : m_children)
		if (kx_string::stricmp(ch->get_name().c_str(), name.c_str()) == 0)
			return ch.get_ptr();
	return nullptr;
}

void display_list::add_display_object(character* ch, int depth, bool replace, const cxform* cx, const matrix* mat,
	const effect* fx, float ratio, int clip_depth)
{
	if (!ch)
		return;
	const smart_ptr<character> hold(ch);
	if (replace)
	{
		const int occupied = get_display_index(depth);
		if (occupied >= 0)
			remove_at(occupied);
	}
	ch->set_depth(static_cast<uint16_t>(depth));
	display_list_apply(ch, cx, mat, fx, ratio, clip_depth, true);
	if (insert_sorted(hold))
		ch->execute_frame_tags(0, false);
}

void display_list::move_display_object(int depth, const cxform* cx, const matrix* mat, const effect* fx, float ratio,
	int clip_depth)
{
	character* ch = get_character_at_depth(depth);
	if (!ch)
	{
		log_error("error: move_display_object() -- no object at depth %d\n", depth);
		return;
	}
	display_list_apply(ch, cx, mat, fx, ratio, clip_depth, false);
}

void display_list::replace_display_object(character* ch, int depth, const cxform* cx, const matrix* mat,
	const effect* fx, float ratio, int clip_depth)
{
	if (!ch)
		return;
	const int index = get_display_index(depth);
	if (index < 0)
	{
		add_display_object(ch, depth, false, cx, mat, fx, ratio, clip_depth);
		return;
	}
	const smart_ptr<character> hold(ch);
	character* old = m_children[index].get_ptr();
	ch->set_depth(static_cast<uint16_t>(depth));
	ch->set_cxform(cx ? *cx : old->get_cxform());
	ch->set_matrix(mat ? *mat : old->get_matrix());
	ch->set_effect(fx ? *fx : old->get_effect());
	ch->set_ratio(ratio);
	ch->set_clip_depth(clip_depth);
	remove_at(index);
	if (insert_sorted(hold))
		ch->execute_frame_tags(0, false);
}

void display_list::remove_display_object(int depth, int id)
{
	const int index = get_display_index(depth);
	if (index >= 0 && (id == -1 || m_children[index]->get_id() == id))
		remove_at(index);
}

void display_list::remove_display_object(character* ch)
{
	for (int i = 0; i < m_children.size(); ++i)
		if (m_children[i].get_ptr() == ch)
		{
			remove_at(i);
			return;
		}
}

void display_list::clear()
{
	while (!m_children.empty())
		remove_at(m_children.size() - 1);
}

void display_list::clear_unaffected(const array<int>& depths)
{
	for (int i = m_children.size() - 1; i >= 0; --i)
	{
		bool kept = false;
		for (int d : depths)
			kept = kept || d == m_children[i]->get_depth();
		if (!kept)
			remove_at(i);
	}
}

int display_list::get_highest_depth() const
{
	int highest = k_lowest_dynamic_depth - 1;
	for (const smart_ptr<character>& ch : m_children)
		if (ch->get_depth() > highest)
			highest = ch->get_depth();
	return highest + 1;
}

bool display_list::insert_sorted(const smart_ptr<character>& ch)
{
	int at = m_children.size();
	while (at > 0 && m_children[at - 1]->get_depth() > ch->get_depth())
		--at;
	if (!m_children.push_back(ch))
		return false;
	for (int i = m_children.size() - 1; i > at; --i)
		m_children[i] = m_children[i - 1];
	m_children[at] = ch;
	return true;
}

void display_list::remove_at(int index)
{
	smart_ptr<character> ch = m_children[index];
	for (int i = index; i + 1 < m_children.size(); ++i)
		m_children[i] = m_children[i + 1];
	m_children.pop_back();
	ch->set_parent(nullptr);
	// Nothing but this hold is left: the instance can serve again.
	player* p = ch->get_player();
	if (p && ch->is_unused_but_by_owner())
		p->notify_unused_instance(ch.get_ptr());
}

bool display_list::advance(float dt)
{
	bool busy = false;
	for (const smart_ptr<character>& ch : snapshot())
	{
		if (!ch->get_needs_advance())
			continue;
		ch->advance(dt);
		busy = busy || ch->get_needs_advance();
	}
	return busy;
}

void display_list::display()
{
	for (const smart_ptr<character>& ch : snapshot())
		if (ch->get_visible())
			ch->display();
}

void display_list::construct()
{
	for (const smart_ptr<character>& ch : snapshot())
		ch->construct();
}

void display_list::clear_refs(as_object::visited_set* visited, as_object* target)
{
	for (const smart_ptr<character>& ch : m_children)
		ch->clear_refs(visited, target);
}

void display_list::this_alive(uint32_t generation)
{
	for (const smart_ptr<character>& ch : m_children)
		if (ch->get_generation() != generation)
			ch->this_alive();
}

void display_list::dump(kx_string& tabs)
{
	for (const smart_ptr<character>& ch : m_children)
	{
		log_msg("%sdepth %d: '%s'\n", tabs.c_str(), ch->get_depth(), ch->get_name().c_str());
		ch->dump(tabs);
	}
}

} // namespace swfrt
