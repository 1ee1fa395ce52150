#ifndef SWFRT_PLAYER_AS_DATE_H
#define SWFRT_PLAYER_AS_DATE_H

#include <cstdint>

#include "swfrt/player/as_object.h"

namespace swfrt
{

//! A Date: one time in whole seconds since 1970, read from the clock when it is made. Its
//! methods are its own builtin members and read the calendar in local time.
class as_date : public as_object
{
public:
	enum { class_id = AS_DATE };

	as_date(player* p, uint64_t time);

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
	uint64_t get_time() const { return m_time; }

private:
	uint64_t m_time;
};

} // namespace swfrt

#endif
