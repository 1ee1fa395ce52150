#ifndef SWFRT_PLAYER_ABC_POOL_ENTRIES_H
#define SWFRT_PLAYER_ABC_POOL_ENTRIES_H

#include <cstdint>

namespace swfrt
{

//! A namespace of the constant pool: its kind byte and the string index of its name.
struct namespac
{
	int m_kind;
	int m_name;
};

//! A multiname of the constant pool; the indices its kind does not carry are 0.
struct multiname
{
	enum kinds
	{
		QNAME = 0x07,
		QNAME_A = 0x0D,
		RTQNAME = 0x0F,
		RTQNAME_A = 0x10,
		RTQNAME_L = 0x11,
		RTQNAME_LA = 0x12,
		MULTINAME = 0x09,
		MULTINAME_A = 0x0E,
		MULTINAME_L = 0x1B,
		MULTINAME_LA = 0x1C,
		TYPENAME = 0x1D
	};

	int m_kind;
	int m_ns;
	int m_ns_set;
	int m_name;
};

//! The default value of an optional parameter: a constant index and the kind of constant.
struct option_detail
{
	int m_value;
	uint8_t m_kind;
};

} // namespace swfrt

#endif
