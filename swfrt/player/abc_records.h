#ifndef SWFRT_PLAYER_ABC_RECORDS_H
#define SWFRT_PLAYER_ABC_RECORDS_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/player/abc_traits_info.h"

namespace swfrt
{

class abc_def;
class abc_input;

// The records of an ABC block besides its constant pool and methods. Each reader checks the
// indices it reads against the block's tables and answers false when the input failed.

//! A metadata entry; its name and key/value pairs are read over and not kept.
class metadata_info : public ref_counted
{
public:
	bool read(abc_input& in, const abc_def& block);
};

//! The instance side of a class.
class instance_info : public ref_counted
{
public:
	//! The flag saying that a protected namespace follows.
	static const uint8_t k_protected_ns = 0x08;

	instance_info();
	bool read(abc_input& in, const abc_def& block);

	int m_name;
	int m_super_name;
	uint8_t m_flags;
	int m_protected_ns;
	array<int> m_interfaces;
	int m_iinit;
	traits_list m_traits;
};

//! The static side of a class.
class class_info : public ref_counted
{
public:
	class_info() : m_cinit(0) {}
	bool read(abc_input& in, const abc_def& block);

	int m_cinit;
	traits_list m_traits;
};

//! A script: its initializer and its top-level traits.
class script_info : public ref_counted
{
public:
	script_info() : m_init(0) {}
	bool read(abc_input& in, const abc_def& block);

	int m_init;
	traits_list m_traits;
};

//! An exception handler of a method body: code offsets and the names of type and variable.
class except_info : public ref_counted
{
public:
	except_info() : m_from(0), m_to(0), m_target(0), m_exc_type(0), m_var_name(0) {}
	//! The offsets are checked against the body's code length.
	bool read(abc_input& in, const abc_def& block, int code_length);

	int m_from;
	int m_to;
	int m_target;
	int m_exc_type;
	int m_var_name;
};

} // namespace swfrt

#endif
