#ifndef SWFRT_PLAYER_ABC_TRAITS_INFO_H
#define SWFRT_PLAYER_ABC_TRAITS_INFO_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class abc_def;
class abc_input;

//! One trait of an instance, class, script or method body.
class traits_info : public ref_counted
{
public:
	enum kinds
	{
		SLOT = 0,
		METHOD = 1,
		GETTER = 2,
		SETTER = 3,
		CLASS = 4,
		FUNCTION = 5,
		CONST = 6
	};
	//! The attribute bit saying that metadata indices follow.
	static const uint8_t k_has_metadata = 0x4;

	traits_info();
	//! One trait, its indices checked against the block's tables; false when the input failed.
	bool read(abc_input& in, const abc_def& block);

	int m_name;
	uint8_t m_kind;
	uint8_t m_attributes;
	//! Slot id, or disp id for methods, getters and setters.
	int m_first_index;
	//! Type name for slots and consts, method index for kinds 1 to 3 and 5, class index for 4.
	int m_second_index;
	int m_value_index;
	uint8_t m_value_kind;
	array<int> m_metadata;

private:
	void read_slot(abc_input& in, const abc_def& block);
};

typedef array<smart_ptr<traits_info> > traits_list;

//! Fails the input when index does not fit the table that a constant of that kind lies in
//! (slot values and optional parameter defaults); kinds without a table take any index.
void check_constant_index(abc_input& in, const abc_def& block, int index, uint8_t kind);

//! A trait count and that many traits, appended to out in block order.
bool read_traits(abc_input& in, const abc_def& block, traits_list* out);

} // namespace swfrt

#endif
