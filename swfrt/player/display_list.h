#ifndef SWFRT_PLAYER_DISPLAY_LIST_H
#define SWFRT_PLAYER_DISPLAY_LIST_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/character.h"

namespace swfrt
{

struct cxform;
struct effect;
struct matrix;

// stand-in until the display list of Flash rendering is built
//! The children of a movie clip in depth order. A child removed while nothing else holds it
//! goes back to its player's pool.
class display_list
{
public:
	display_list() = default;
	~display_list() { m_children.release_buffer(); }

	int size() const { return m_children.size(); }
	character* get_character(int index) const { return m_children[index].get_ptr(); }
	//! Index of the child at depth, or -1.
	int get_display_index(int depth) const;
	character* get_character_at_depth(int depth) const;
	//! Exact text, first in depth order.
	character* get_character_by_name(const kx_string& name) const;
	character* get_character_by_name_i(const kx_stringi& name) const;

	//! With replace, a child already at depth leaves first. Null transforms give identity; the
	//! child then runs the tags of its first frame.
	void add_display_object(character* ch, int depth, bool replace, const cxform* cx, const matrix* mat,
		const effect* fx, float ratio, int clip_depth);
	//! Null transforms keep the child's own.
	void move_display_object(int depth, const cxform* cx, const matrix* mat, const effect* fx, float ratio,
		int clip_depth);
	//! ch takes the place of the child at depth (null transforms keep the replaced child's), or
	//! is added there when the depth is free.
	void replace_display_object(character* ch, int depth, const cxform* cx, const matrix* mat, const effect* fx,
		float ratio, int clip_depth);
	//! The child at depth when its id is id (any id for -1).
	void remove_display_object(int depth, int id);
	void remove_display_object(character* ch);
	void clear();
	//! Removes every child whose depth is not listed.
	void clear_unaffected(const array<int>& depths);
	//! One above the highest depth in use, at least 16384.
	int get_highest_depth() const;

	//! Advances the children that need it; true when any still does.
	bool advance(float dt);
	void display();
	void construct();
	void clear_refs(as_object::visited_set* visited, as_object* target);
	//! Marks the children not yet marked in generation.
	void this_alive(uint32_t generation);
	void dump(kx_string& tabs);

private:
	display_list(const display_list&) = delete;
	display_list& operator=(const display_list&) = delete;

	//! After every child of a lower or equal depth; false when the list could not grow.
	bool insert_sorted(const smart_ptr<character>& ch);
	void remove_at(int index);
	//! Children in order, held while the calls made on them may change the list.
	array<smart_ptr<character> > snapshot() const { return m_children; }

	array<smart_ptr<character> > m_children;
};

} // namespace swfrt

#endif
