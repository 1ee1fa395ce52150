/*
 * Reads the metadata, instance, class, script and exception records of a block, field by field in
 * stored order. Indices are checked against the tables of the block passed in, so its constant
 * pool and methods must be filled first. Instances, classes and scripts end with a list of traits,
 * whose reader gives their result.
 */
#include "swfrt/player/abc_records.h"

#include "swfrt/player/abc_def.h"
#include "swfrt/player/abc_input.h"

namespace swfrt
{

// Nothing is stored: the indices are read to check them and to move the input to the next entry.
bool metadata_info::read(abc_input& in, const abc_def& block)
{
	in.optional_index(block.m_string.size(), "metadata name outside the strings");
	// An item is a key and a value of at least one byte each, hence the 2.
	const int items = in.count(2, "metadata with more items than bytes");
	// All keys come first, then all values.
	for (int i = 0; i < 2 * items; ++i)
		in.optional_index(block.m_string.size(), "metadata item outside the strings");
	return !in.failed();
}

instance_info::instance_info() : m_name(0), m_super_name(0), m_flags(0), m_protected_ns(0), m_iinit(0) {}

bool instance_info::read(abc_input& in, const abc_def& block)
{
	const int names = block.m_multiname.size();
	m_name = in.optional_index(names, "class name outside the multinames");
	m_super_name = in.optional_index(names, "super class name outside the multinames");
	m_flags = in.u8();
	// The field is present only when the flag is set; reading it regardless would swallow the
	// interface count.
	if (m_flags & k_protected_ns)
		m_protected_ns = in.optional_index(block.m_namespace.size(), "protected namespace outside the namespaces");
	const int n = in.count(1, "more interfaces than bytes");
	if (!m_interfaces.resize(n))
		in.fail("no memory for interfaces", static_cast<uint32_t>(n));
	// Runs to the size the array really has, not to the count n that was asked for.
	for (int i = 0; i < m_interfaces.size(); ++i)
		m_interfaces[i] = in.optional_index(names, "interface outside the multinames");
	// Required, since the constructor lookup uses this index directly; 0 is an ordinary method
	// here, not "none".
	m_iinit = in.required_index(block.m_method.size(), "instance initializer outside the methods");
	return read_traits(in, block, &m_traits);
}

bool class_info::read(abc_input& in, const abc_def& block)
{
	m_cinit = in.required_index(block.m_method.size(), "class initializer outside the methods");
	return read_traits(in, block, &m_traits);
}

bool script_info::read(abc_input& in, const abc_def& block)
{
	m_init = in.required_index(block.m_method.size(), "script initializer outside the methods");
	return read_traits(in, block, &m_traits);
}

// Needs the length of the method's code, so the code must be read before its exceptions.
bool except_info::read(abc_input& in, const abc_def& block, int code_length)
{
	// Offsets may point at the end of the code, not past it.
	const int offsets = code_length + 1;
	// With 10 bytes of code the limit is 11, so offsets 0 to 10 pass.
	m_from = in.required_index(offsets, "exception start outside the code");
	m_to = in.required_index(offsets, "exception end outside the code");
	m_target = in.required_index(offsets, "exception target outside the code");
	// Type 0 catches everything, and variable 0 means the exception has no name, so both are
	// optional.
	m_exc_type = in.optional_index(block.m_multiname.size(), "exception type outside the multinames");
	m_var_name = in.optional_index(block.m_multiname.size(), "exception variable outside the multinames");
	return !in.failed();
}

} // namespace swfrt
