#ifndef SWFRT_PLAYER_CHARACTER_H
#define SWFRT_PLAYER_CHARACTER_H

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/character_def.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

// stand-in until display characters are built
//! A display character: an object that scripts target, with the resources its movie exports.
class character : public as_object
{
public:
	enum { class_id = AS_CHARACTER };

	explicit character(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == AS_CHARACTER || as_object::is(type_id); }

	//! Null when the movie exports nothing under that name.
	character_def* find_exported_resource(const kx_stringi& name) const
	{
		smart_ptr<character_def> def;
		return m_exports.get(name, &def) ? def.get_ptr() : nullptr;
	}
	void export_resource(const kx_stringi& name, character_def* def) { m_exports.set(name, def); }

private:
	stringi_hash<smart_ptr<character_def> > m_exports;
};

} // namespace swfrt

#endif
