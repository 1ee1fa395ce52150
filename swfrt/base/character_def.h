#ifndef SWFRT_BASE_CHARACTER_DEF_H
#define SWFRT_BASE_CHARACTER_DEF_H

#include "swfrt/base/as_object_interface.h"
#include "swfrt/base/weak_ptr.h"

namespace swfrt
{

class character;
class kx_file;
struct cache_options;
struct rect;

//! A character definition: what a movie's dictionaries and exports hold, with its id and the
//! class constructor that registerClass gives it. The loader and the player share this one
//! class; the display side is built on top of it.
class character_def : public as_object_interface
{
public:
	enum { class_id = AS_CHARACTER_DEF };

	character_def() : m_id(-1) {}

	bool is(int type_id) const override { return type_id == AS_CHARACTER_DEF; }
	int get_id() const { return m_id; }
	void set_id(int id) { m_id = id; }

	//! Kept as a weak reference; null (a non-function) clears it.
	void set_registered_class_constructor(as_object_interface* ctor) { m_registered_class_constructor = ctor; }
	//! Null when none is registered or it is gone.
	as_object_interface* get_registered_class_constructor() const { return m_registered_class_constructor.get_ptr(); }

	//! An instance of its own kind under parent; null when the definition has none, and the
	//! player then makes a generic display character of it.
	virtual character* create_character_instance(character*, int) { return nullptr; }

	//! Draws the definition for one placed instance (its world transforms, ratio and pixel
	//! scale); the base draws nothing.
	virtual void display(character* /*instance*/) {}
	//! Whether a point in the definition's own space (twips) falls on it; the base has no area.
	virtual bool point_test_local(float /*x*/, float /*y*/) const { return false; }
	//! The definition's bound in its own space (twips); the base leaves the rectangle as it is.
	virtual void get_bound(rect* /*bound*/) const {}

	//! The movie cache data of the definition; the base has none.
	virtual void output_cached_data(kx_file*, const cache_options&) {}
	virtual void input_cached_data(kx_file*) {}

private:
	int m_id;
	weak_ptr<as_object_interface> m_registered_class_constructor;
};

} // namespace swfrt

#endif
