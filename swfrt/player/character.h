#ifndef SWFRT_PLAYER_CHARACTER_H
#define SWFRT_PLAYER_CHARACTER_H

#include <cstdint>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/base/character_def.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

class action_buffer;

// stand-in until display characters are built
//! A display character: an object that scripts target, with its definition id, its parent and
//! depth, and the resources its movie exports.
class character : public as_object
{
public:
	enum { class_id = AS_CHARACTER };

	explicit character(player* p, character* parent = nullptr, int id = -1)
		: as_object(p), m_id(id), m_parent(parent), m_depth(0)
	{
	}
	bool is(int type_id) const override { return type_id == AS_CHARACTER || as_object::is(type_id); }

	int get_id() const { return m_id; }
	//! Null once the parent is gone.
	character* get_parent() const { return m_parent.get_ptr(); }
	void set_parent(character* parent) { m_parent = parent; }
	uint16_t get_depth() const { return m_depth; }
	void set_depth(uint16_t depth) { m_depth = depth; }

	//! Display-list edits of a clip; a plain character holds no display list.
	virtual void remove_display_object(character*) {}
	virtual void clear_display_objects() {}
	//! Queues a frame's actions to run after the frame's tags; a plain character runs none.
	virtual void add_action_buffer(action_buffer*) {}

	//! Null when the movie exports nothing under that name.
	character_def* find_exported_resource(const kx_stringi& name) const
	{
		smart_ptr<character_def> def;
		return m_exports.get(name, &def) ? def.get_ptr() : nullptr;
	}
	void export_resource(const kx_stringi& name, character_def* def) { m_exports.set(name, def); }

private:
	int m_id;
	weak_ptr<character> m_parent;
	uint16_t m_depth;
	stringi_hash<smart_ptr<character_def> > m_exports;
};

} // namespace swfrt

#endif
