#ifndef SWFRT_PLAYER_DISPLAY_LIST_H
#define SWFRT_PLAYER_DISPLAY_LIST_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/character.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

struct cxform;
struct effect;
struct matrix;
class ref_visitor;

//! Orders two characters by depth (-1, 0, 1), for sorting routines.
struct display_object_info
{
	static int compare(const character* a, const character* b);
};

//! The children of a movie clip sorted by depth; among equal depths the newest comes first.
//! A name index (any case) finds the first child added under a name. Depths are stored ones:
//! script depths plus 16384. A child removed while nothing else holds it goes back to its
//! player's pool.
class display_list
{
public:
	display_list() = default;
	~display_list();

	int size() const { return m_children.size(); }
	character* get_character(int index) const { return m_children[index].get_ptr(); }
	//! The first index whose depth is not below depth (the size when every depth is).
	int find_display_index(int depth) const;
	//! That index when a child has exactly depth, else -1.
	int get_display_index(int depth) const;
	character* get_character_at_depth(int depth) const;
	//! Index of ch, or -1.
	int get_character_by_ptr(const character* ch) const;
	//! Exact text, first in list order.
	character* get_character_by_name(const kx_string& name) const;
	//! Through the name index (any case).
	character* get_character_by_name_i(const kx_stringi& name) const;

	//! With replace, a child exactly at depth leaves first. The transforms point at the values
	//! given (identity for null), which must outlive the child; the child then runs the tags of
	//! its first frame. False (logged) when the child is not placed: placements nest, or clips
	//! lie, deeper than the nesting limit allows.
	bool add_display_object(character* ch, int depth, bool replace, const cxform* cx, const matrix* mat,
		const effect* fx, float ratio, int clip_depth);
	//! Null transforms are changed to nothing.
	void move_display_object(int depth, const cxform* cx, const matrix* mat, const effect* fx, float ratio,
		int clip_depth);
	//! ch takes the place of the child at depth; what is passed as null it inherits from the child
	//! found there (the next deeper one when the depth is free), a private value as a copy.
	void replace_display_object(character* ch, int depth, const cxform* cx, const matrix* mat, const effect* fx,
		float ratio, int clip_depth);
	//! The first child at depth (id -1), or the one with the id among those at depth.
	void remove_display_object(int depth, int id);
	void remove_display_object(character* ch);
	//! The child at index leaves with its kill-focus and unload events.
	void remove(int index);
	void clear();
	//! Removes every child whose depth is not listed.
	void clear_unaffected(const array<int>& depths);
	//! One above the highest depth in use, at least 16384.
	int get_highest_depth() const;
	//! Exchanges the slots of two listed children (their depths are the caller's).
	void swap_characters(character* a, character* b);
	//! Moves a listed child to depth, before the children already there.
	void change_character_depth(character* ch, int depth);
	//! A child took a new name: the index follows it.
	void notify_renamed(character* ch, const kx_string& old_name);

	//! Advances the children that need it; true when any still does.
	bool advance(float dt);
	//! Draws the visible children, those above a mask through it.
	void display();
	void construct();
	//! The children, walked through but never cut (the list lets go of them itself).
	void visit_refs(ref_visitor& v);
	void dump(kx_string& tabs);

private:
	display_list(const display_list&) = delete;
	display_list& operator=(const display_list&) = delete;

	//! Inserts at index; false when the list could not grow.
	bool insert_at(int index, character* ch);
	void erase_at(int index);
	void index_name(character* ch);
	//! Drops the entry of name when it maps to ch, handing it to the next child of that name.
	void unindex_name(const character* ch, const kx_string& name);
	void add_keypress_listener(character* ch);
	void remove_keypress_listener(character* ch);
	//! The children in list order, each held, on the shared walk stack; returns the base.
	int push_snapshot() const;

	array<smart_ptr<character> > m_children;
	stringi_hash<character*> m_name_index;
};

} // namespace swfrt

#endif
