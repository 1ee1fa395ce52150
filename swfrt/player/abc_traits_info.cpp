/*
 * Decodes the traits of an ABC block, the named members that instances, classes, scripts and
 * method bodies carry. read_traits takes a count and creates one traits_info per entry; each reads
 * its name, a byte holding kind and attributes, the indices that kind calls for, and then any
 * metadata. Indices are checked against the tables of abc_def while reading, so those tables must
 * have their sizes before traits are read. Errors are recorded in the shared abc_input, and the
 * readers answer by asking it whether it failed.
 */
#include "swfrt/player/abc_traits_info.h"

#include "swfrt/player/abc_def.h"
#include "swfrt/player/abc_input.h"

namespace swfrt
{

namespace
{

// The constant kinds of slot values and optional parameters.
enum abc_constant_kind
{
	ABC_UTF8 = 0x01,
	ABC_INT = 0x03,
	ABC_UINT = 0x04,
	ABC_PRIVATE_NS = 0x05,
	ABC_DOUBLE = 0x06,
	ABC_NAMESPACE = 0x08,
	ABC_PACKAGE_NS = 0x16,
	ABC_PACKAGE_INTERNAL_NS = 0x17,
	ABC_PROTECTED_NS = 0x18,
	ABC_EXPLICIT_NS = 0x19,
	ABC_STATIC_PROTECTED_NS = 0x1A
};

// The shortest trait is a method or class trait: name, kind byte, first index and second index at
// one byte each. It lets a count be rejected before memory is taken for it.
const int k_abc_min_trait = 4;

} // namespace

// The kind byte picks the table; the seven namespace kinds share one table.
void check_constant_index(abc_input& in, const abc_def& block, int index, uint8_t kind)
{
	switch (kind)
	{
	case ABC_UTF8:
		in.check_optional(static_cast<uint32_t>(index), block.m_string.size(), "string constant outside the strings");
		break;
	case ABC_INT:
		in.check_optional(static_cast<uint32_t>(index), block.m_integer.size(), "integer constant outside the integers");
		break;
	case ABC_UINT:
		in.check_optional(static_cast<uint32_t>(index), block.m_uinteger.size(),
			"unsigned constant outside the unsigned integers");
		break;
	case ABC_DOUBLE:
		in.check_optional(static_cast<uint32_t>(index), block.m_double.size(), "double constant outside the doubles");
		break;
	case ABC_PRIVATE_NS:
	case ABC_NAMESPACE:
	case ABC_PACKAGE_NS:
	case ABC_PACKAGE_INTERNAL_NS:
	case ABC_PROTECTED_NS:
	case ABC_EXPLICIT_NS:
	case ABC_STATIC_PROTECTED_NS:
		in.check_optional(static_cast<uint32_t>(index), block.m_namespace.size(),
			"namespace constant outside the namespaces");
		break;
	default:
		// true, false, null and undefined: the index names no table entry.
		break;
	}
}

traits_info::traits_info()
	: m_name(0), m_kind(0), m_attributes(0), m_first_index(0), m_second_index(0), m_value_index(0), m_value_kind(0)
{
}

void traits_info::read_slot(abc_input& in, const abc_def& block)
{
	m_first_index = static_cast<int>(in.u30());
	m_second_index = in.optional_index(block.m_multiname.size(), "slot type outside the multinames");
	m_value_index = static_cast<int>(in.u30());
	// The kind byte is present only after a nonzero value index. Reading it for index 0 would
	// shift everything that follows by one byte.
	if (m_value_index != 0)
	{
		m_value_kind = in.u8();
		check_constant_index(in, block, m_value_index, m_value_kind);
	}
}

bool traits_info::read(abc_input& in, const abc_def& block)
{
	m_name = in.optional_index(block.m_multiname.size(), "trait name outside the multinames");
	const uint8_t kind_byte = in.u8();
	// The low four bits are the kind and the high four the attributes: 0x46 gives kind 6 (CONST)
	// and attributes 4, so metadata indices follow.
	m_kind = kind_byte & 0x0F;
	m_attributes = static_cast<uint8_t>(kind_byte >> 4);
	switch (m_kind)
	{
	case SLOT:
	case CONST:
		read_slot(in, block);
		break;
	case METHOD:
	case GETTER:
	case SETTER:
	case FUNCTION:
		m_first_index = static_cast<int>(in.u30());
		m_second_index = in.required_index(block.m_method.size(), "trait method outside the methods");
		break;
	case CLASS:
		m_first_index = static_cast<int>(in.u30());
		m_second_index = in.required_index(block.m_class.size(), "trait class outside the classes");
		break;
	default:
		// The layout after the kind byte depends on the kind, so an unknown one leaves no way to
		// find the next trait.
		in.fail("unknown trait kind", m_kind);
		break;
	}
	if (m_attributes & k_has_metadata)
	{
		const int n = in.count(1, "trait with more metadata than bytes");
		if (!m_metadata.resize(n))
			in.fail("no memory for trait metadata", static_cast<uint32_t>(n));
		// Bounded by the array's size and not by n, so a failed resize is not written past.
		for (int i = 0; i < m_metadata.size(); ++i)
			m_metadata[i] = in.required_index(block.m_metadata.size(), "trait metadata outside the metadata");
	}
	return !in.failed();
}

bool read_traits(abc_input& in, const abc_def& block, traits_list* out)
{
	const int n = in.count(k_abc_min_trait, "more traits than bytes");
	if (!out->resize(n))
		in.fail("no memory for traits", static_cast<uint32_t>(n));
	// Stops at the first failure, which leaves the later entries unread; out is complete only when
	// the answer is true.
	for (int i = 0; i < out->size() && !in.failed(); ++i)
	{
		(*out)[i] = new (swf::MEMHINT_DEFAULT) traits_info();
		if (!(*out)[i])
			in.fail("no memory for a trait", static_cast<uint32_t>(i));
		else
			(*out)[i]->read(in, block);
	}
	return !in.failed();
}

} // namespace swfrt
