#ifndef SWFRT_BASE_CHARACTER_DEF_BASE_H
#define SWFRT_BASE_CHARACTER_DEF_BASE_H

#include "swfrt/base/as_object_interface.h"

namespace swfrt
{

class kx_file;
struct cache_options;

//! The loader's side of a character definition: what a movie's dictionaries hold. The display
//! side (drawing, instances, registered classes) is built on top of it by the player.
class character_def_base : public as_object_interface
{
public:
	enum { class_id = AS_CHARACTER_DEF };

	character_def_base() : m_id(-1) {}

	bool is(int type_id) const override { return type_id == AS_CHARACTER_DEF; }
	int get_id() const { return m_id; }
	void set_id(int id) { m_id = id; }

	//! The movie cache data of the definition; the base has none.
	virtual void output_cached_data(kx_file*, const cache_options&) {}
	virtual void input_cached_data(kx_file*) {}

private:
	int m_id;
};

} // namespace swfrt

#endif
