/*
 * Parses an ActionScript byte code block into tables and answers lookups by index or class name.
 * The parts are read in the order they are stored, which also lets an index be checked against
 * tables that already have their final size: strings before namespaces, the pool before methods,
 * methods before classes, scripts and bodies. One abc_input carries the failure state through all
 * the steps, so a fault in one of them stops the chain in read. The lookups at the end rely on
 * those checks having passed.
 */
#include "swfrt/player/abc_def.h"

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/abc_input.h"
#include "swfrt/player/avm2_function.h"

namespace swfrt
{

namespace
{

// The fewest bytes each record takes in a block: counts are checked against the bytes left
// before anything is allocated for them.
const int k_abc_min_namespace = 2;
const int k_abc_min_method = 4;
const int k_abc_min_metadata = 2;
const int k_abc_min_class = 8; // an instance record of 6 and a class record of 2
const int k_abc_min_script = 2;
// The eight u30 fields of a body take one byte each at the least, with empty code and no
// exceptions or traits.
const int k_abc_min_body = 8;

// The getters return references, so their fallback has to be a string that outlives the call.
const kx_string& abc_empty_string()
{
	static const kx_string s_empty;
	return s_empty;
}

// Also false when the input had failed before: a failed count comes back as 0, the table is
// emptied and the caller skips its loop.
template <typename T>
bool abc_make_table(abc_input& in, array<T>* table, int n)
{
	if (!table->resize(n))
		in.fail("no memory for a table of entries", static_cast<uint32_t>(n));
	return !in.failed();
}

//! A new record of type T into slot, read from the input.
template <typename T>
bool abc_read_record(abc_input& in, const abc_def& block, smart_ptr<T>* slot)
{
	*slot = new (swf::MEMHINT_DEFAULT) T();
	if (!*slot)
	{
		in.fail("no memory for a record", 0);
		return false;
	}
	return (*slot)->read(in, block);
}

} // namespace

abc_def::abc_def() {}

abc_def::~abc_def() {}

bool abc_def::read(stream* in, int end, player* p)
{
	abc_input input(in, end);
	input.u16(); // minor version
	input.u16(); // major version
	// The && chain keeps the stored order and stops at the first part that fails.
	return read_cpool(input) && read_methods(input, p) && read_metadata(input) && read_classes(input)
		&& read_scripts(input) && read_bodies(input);
}

smart_ptr<abc_def> abc_def::read_block(const membuf& bytes, player* p)
{
	smart_ptr<abc_def> block(new (swf::MEMHINT_DEFAULT) abc_def());
	if (!block)
		return block;
	// The memory file only reads the bytes it is given.
	kx_file file(kx_file::memory_buffer, bytes.size(), const_cast<void*>(bytes.data()));
	stream in(&file, false);
	// On failure the smart pointer lets the partly filled block go, so callers get a complete
	// block or null.
	if (!block->read(&in, bytes.size(), p))
	{
		log_error("abc: the block of %d bytes is not read\n", bytes.size());
		return smart_ptr<abc_def>();
	}
	return block;
}

// Entry 0 of each table is implied and not stored, so the loops start at 1: a count of 3 means two
// entries to read, and counts of 0 and 1 mean none. Number loops need no failure test, since a
// failed input answers 0 and the count was already held against the bytes left.
bool abc_def::read_cpool(abc_input& in)
{
	int n = in.pool_count(1, "more integers than bytes");
	if (abc_make_table(in, &m_integer, n))
		for (int i = 1; i < n; ++i)
			m_integer[i] = static_cast<int>(in.u30());
	n = in.pool_count(1, "more unsigned integers than bytes");
	if (abc_make_table(in, &m_uinteger, n))
		for (int i = 1; i < n; ++i)
			m_uinteger[i] = in.u30();
	n = in.pool_count(8, "more doubles than bytes");
	if (abc_make_table(in, &m_double, n))
		for (int i = 1; i < n; ++i)
			m_double[i] = in.d64();
	n = in.pool_count(1, "more strings than bytes");
	if (abc_make_table(in, &m_string, n))
		for (int i = 1; i < n && !in.failed(); ++i)
			in.string(&m_string[i]);
	n = in.pool_count(k_abc_min_namespace, "more namespaces than bytes");
	if (abc_make_table(in, &m_namespace, n))
		for (int i = 1; i < n; ++i)
		{
			m_namespace[i].m_kind = in.u8();
			// The string table is complete by now, so its size is the true limit for the name
			// index.
			m_namespace[i].m_name = in.optional_index(m_string.size(), "namespace name outside the strings");
		}
	n = in.pool_count(1, "more namespace sets than bytes");
	if (abc_make_table(in, &m_ns_set, n))
		for (int i = 1; i < n && !in.failed(); ++i)
		{
			// A set has a plain count with no implied entry, so its members are filled from 0.
			const int members = in.count(1, "namespace set longer than the bytes left");
			if (abc_make_table(in, &m_ns_set[i], members))
				for (int j = 0; j < members; ++j)
					m_ns_set[i][j] = in.optional_index(m_namespace.size(), "namespace set member outside the namespaces");
		}
	n = in.pool_count(1, "more multinames than bytes");
	if (abc_make_table(in, &m_multiname, n))
		for (int i = 1; i < n && !in.failed(); ++i)
			read_multiname(in, &m_multiname[i], n);
	return !in.failed();
}

// The kind byte decides which indices follow. Reading one too many or too few would shift every
// later entry, so each case takes exactly the fields of its kind. The count is the size of the
// whole multiname table, which lets a type name refer to an entry further on.
void abc_def::read_multiname(abc_input& in, multiname* out, int count)
{
	out->m_kind = in.u8();
	switch (out->m_kind)
	{
	case multiname::QNAME:
	case multiname::QNAME_A:
		out->m_ns = in.optional_index(m_namespace.size(), "multiname namespace outside the namespaces");
		out->m_name = in.optional_index(m_string.size(), "multiname name outside the strings");
		break;
	case multiname::RTQNAME:
	case multiname::RTQNAME_A:
		out->m_name = in.optional_index(m_string.size(), "multiname name outside the strings");
		break;
	// These kinds take both namespace and name from the stack at run time, so no index follows in
	// the block.
	case multiname::RTQNAME_L:
	case multiname::RTQNAME_LA:
		break;
	case multiname::MULTINAME:
	case multiname::MULTINAME_A:
		out->m_name = in.optional_index(m_string.size(), "multiname name outside the strings");
		out->m_ns_set = in.optional_index(m_ns_set.size(), "multiname namespace set outside the sets");
		break;
	case multiname::MULTINAME_L:
	case multiname::MULTINAME_LA:
		out->m_ns_set = in.optional_index(m_ns_set.size(), "multiname namespace set outside the sets");
		break;
	case multiname::TYPENAME:
	{
		// A generic type and its parameters, all multinames; none of them is kept.
		in.optional_index(count, "type name outside the multinames");
		const int parameters = in.count(1, "type name with more parameters than bytes");
		for (int i = 0; i < parameters; ++i)
			in.optional_index(count, "type parameter outside the multinames");
		break;
	}
	default:
		// The length of an unknown kind is unknown too, so the start of the next entry could not
		// be found.
		in.fail("unknown multiname kind", static_cast<uint32_t>(out->m_kind));
		break;
	}
}

// Creates the methods with their signatures only; their code is attached later by read_bodies.
// Each function is given its own index i in the table.
bool abc_def::read_methods(abc_input& in, player* p)
{
	const int n = in.count(k_abc_min_method, "more methods than bytes");
	if (!abc_make_table(in, &m_method, n))
		return false;
	for (int i = 0; i < n && !in.failed(); ++i)
	{
		m_method[i] = new (swf::MEMHINT_DEFAULT) as_3_function(this, i, p);
		if (!m_method[i])
			in.fail("no memory for a method", static_cast<uint32_t>(i));
		else
			m_method[i]->read(in, *this);
	}
	return !in.failed();
}

bool abc_def::read_metadata(abc_input& in)
{
	const int n = in.count(k_abc_min_metadata, "more metadata entries than bytes");
	if (!abc_make_table(in, &m_metadata, n))
		return false;
	for (int i = 0; i < n && !in.failed(); ++i)
		abc_read_record(in, *this, &m_metadata[i]);
	return !in.failed();
}

bool abc_def::read_classes(abc_input& in)
{
	// The class table has its size before any trait refers to a class by index.
	const int n = in.count(k_abc_min_class, "more classes than bytes");
	// One count serves both tables: entry i of m_instance and entry i of m_class describe the same
	// class.
	if (!abc_make_table(in, &m_instance, n) || !abc_make_table(in, &m_class, n))
		return false;
	for (int i = 0; i < n && !in.failed(); ++i)
		abc_read_record(in, *this, &m_instance[i]);
	// All instance records are stored before the first class record, so the two loops cannot be
	// merged.
	for (int i = 0; i < n && !in.failed(); ++i)
		abc_read_record(in, *this, &m_class[i]);
	return !in.failed();
}

bool abc_def::read_scripts(abc_input& in)
{
	const int n = in.count(k_abc_min_script, "more scripts than bytes");
	if (!abc_make_table(in, &m_script, n))
		return false;
	for (int i = 0; i < n && !in.failed(); ++i)
		abc_read_record(in, *this, &m_script[i]);
	return !in.failed();
}

// Bodies carry the index of their method and need not match the methods one to one: native and
// interface methods have none.
bool abc_def::read_bodies(abc_input& in)
{
	const int n = in.count(k_abc_min_body, "more method bodies than bytes");
	for (int i = 0; i < n && !in.failed(); ++i)
	{
		const int method = in.required_index(m_method.size(), "method body of a method outside the methods");
		// A failed index comes back as 0, which would pick method 0 or reach into an empty table,
		// so the failure is tested before the index is used.
		if (!in.failed())
			m_method[method]->read_body(in, *this);
	}
	return !in.failed();
}

// Walks the table and builds a qualified name for each instance it passes, so a lookup costs more
// as the block grows; the first match wins.
instance_info* abc_def::find_instance(const kx_string& name) const
{
	for (const smart_ptr<instance_info>& instance : m_instance)
	{
		if (instance && get_qualified_name(instance->m_name) == name)
			return instance.get_ptr();
	}
	return nullptr;
}

as_3_function* abc_def::get_class_constructor(const kx_string& name) const
{
	const instance_info* instance = find_instance(name);
	if (!instance)
	{
		log_error("abc: no class %s in the block\n", name.c_str());
		return nullptr;
	}
	// m_iinit was checked against m_method when the instance was read, so it is used without a
	// range test. The block keeps ownership of the function returned.
	return m_method[instance->m_iinit].get_ptr();
}

const kx_string& abc_def::get_string(int index) const
{
	return index >= 0 && index < m_string.size() ? m_string[index] : abc_empty_string();
}

const kx_string& abc_def::get_multiname_name(int index) const
{
	return index >= 0 && index < m_multiname.size() ? get_string(m_multiname[index].m_name) : abc_empty_string();
}

// A QNAME with namespace "pkg" and name "Name" gives "pkg.Name". Index 0 means no name and gives
// an empty string.
kx_string abc_def::get_qualified_name(int multiname_index) const
{
	if (multiname_index <= 0 || multiname_index >= m_multiname.size())
		return kx_string();
	const multiname& m = m_multiname[multiname_index];
	const kx_string& name = get_string(m.m_name);
	const bool qualified = m.m_kind == multiname::QNAME || m.m_kind == multiname::QNAME_A;
	// Other kinds have no single namespace of their own, and namespace 0 stands for none, so just
	// the name is returned.
	if (!qualified || m.m_ns <= 0 || m.m_ns >= m_namespace.size())
		return name;
	const kx_string& ns = get_string(m_namespace[m.m_ns].m_name);
	// The unnamed package has an empty namespace name; without this test its classes would get a
	// leading dot and not be found.
	if (ns.empty())
		return name;
	kx_string full(ns);
	full += ".";
	full += name;
	return full;
}

} // namespace swfrt
