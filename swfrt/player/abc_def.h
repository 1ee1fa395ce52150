#ifndef SWFRT_PLAYER_ABC_DEF_H
#define SWFRT_PLAYER_ABC_DEF_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/abc_pool_entries.h"
#include "swfrt/player/abc_records.h"

namespace swfrt
{

class abc_input;
class as_3_function;
class membuf;
class player;
class stream;

//! One ActionScript byte code block (the body of a DoABC tag): its constant pool, methods,
//! metadata, classes, scripts and method bodies. Every index of the block is checked while it
//! is read, so what a read block holds points only into its own tables. Its methods hold it
//! weakly: whoever calls them keeps the block.
class abc_def : public ref_counted
{
public:
	abc_def();
	~abc_def() override;

	//! Reads one block from the stream's position up to end, its methods made for p (which may
	//! be null). False, with a log line, when the block is malformed; the tables are then
	//! partly filled and the block is not to be used.
	bool read(stream* in, int end, player* p);
	//! The whole of bytes as one block; null, with a log line, when it does not read.
	static smart_ptr<abc_def> read_block(const membuf& bytes, player* p);

	//! The instance record of the class whose qualified name ("pkg.Name", or "Name" in the
	//! unnamed package) is name; null when the block has none.
	instance_info* find_instance(const kx_string& name) const;
	//! The instance initializer of that class: what constructs an object of a symbol class.
	//! Null, with a log line, when the block has no such class.
	as_3_function* get_class_constructor(const kx_string& name) const;

	//! The string at index, "" outside the table.
	const kx_string& get_string(int index) const;
	//! The name string of a multiname, "" outside the table.
	const kx_string& get_multiname_name(int index) const;
	//! "pkg.Name" for a QName in a named namespace, else the plain name.
	kx_string get_qualified_name(int multiname_index) const;

	array<int> m_integer;
	array<unsigned int> m_uinteger;
	array<double> m_double;
	array<kx_string> m_string;
	array<namespac> m_namespace;
	array<array<int> > m_ns_set;
	array<multiname> m_multiname;
	array<smart_ptr<as_3_function> > m_method;
	array<smart_ptr<metadata_info> > m_metadata;
	array<smart_ptr<instance_info> > m_instance;
	array<smart_ptr<class_info> > m_class;
	array<smart_ptr<script_info> > m_script;

private:
	abc_def(const abc_def&) = delete;
	abc_def& operator=(const abc_def&) = delete;

	bool read_cpool(abc_input& in);
	void read_multiname(abc_input& in, multiname* out, int count);
	bool read_methods(abc_input& in, player* p);
	bool read_metadata(abc_input& in);
	bool read_classes(abc_input& in);
	bool read_scripts(abc_input& in);
	bool read_bodies(abc_input& in);
};

} // namespace swfrt

#endif
