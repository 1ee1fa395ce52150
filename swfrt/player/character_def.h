#ifndef SWFRT_PLAYER_CHARACTER_DEF_H
#define SWFRT_PLAYER_CHARACTER_DEF_H

#include "swfrt/base/as_object_interface.h"
#include "swfrt/player/as_value.h"

namespace swfrt
{

// stand-in until display characters are built
//! A character definition; here only the class constructor that registerClass sets.
class character_def : public as_object_interface
{
public:
	enum { class_id = AS_CHARACTER_DEF };

	bool is(int type_id) const override { return type_id == AS_CHARACTER_DEF; }
	void set_registered_class_constructor(const as_value& ctor) { m_registered_class_constructor = ctor; }
	const as_value& get_registered_class_constructor() const { return m_registered_class_constructor; }

private:
	as_value m_registered_class_constructor;
};

} // namespace swfrt

#endif
