#ifndef SWFRT_PLAYER_AS_STAGE_H
#define SWFRT_PLAYER_AS_STAGE_H

#include "swfrt/player/as_object.h"

namespace swfrt
{

//! The Stage object: "width" and "height" read the root movie's pixel size; nothing else reads
//! back, though writes are stored as on any object.
class as_stage : public as_object
{
public:
	enum { class_id = AS_STAGE };

	explicit as_stage(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == AS_STAGE || type_id == AS_OBJECT; }
	using as_object::get_member;
	bool get_member(const kx_stringi& name, as_value* out) override;
};

} // namespace swfrt

#endif
