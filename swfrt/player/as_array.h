#ifndef SWFRT_PLAYER_AS_ARRAY_H
#define SWFRT_PLAYER_AS_ARRAY_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! The ActionScript Array: dense indexed elements beside ordinary named members. Names made of
//! decimal digits only (and the empty name) are indices; indices beyond k_max_index are kept
//! as named members, so a script cannot make the array allocate without bound.
class as_array : public as_object
{
public:
	enum { class_id = AS_ARRAY };
	static constexpr int k_max_index = 99999;

	explicit as_array(player* p);
	~as_array() override;

	bool is(int type_id) const override { return type_id == class_id || as_object::is(type_id); }
	//! The elements' texts joined with ","; valid until the next call. An element that is this
	//! array, directly or through other arrays, gives the empty text.
	const char* to_string() override;
	bool set_member(const kx_stringi& name, const as_value& value) override;
	bool get_member(const kx_stringi& name, as_value* out) override;
	bool set_member(int index, const as_value& value) override;
	bool get_member(int index, as_value* out) override;
	void enumerate(as_environment* env) override;
	//! Members, prototype, constructor and the elements.
	void visit_refs(ref_visitor& v) override;

	int size() const { return m_values.size(); }
	//! The elements, for the Array methods that rework them in place.
	array<as_value>& get_values() { return m_values; }
	const array<as_value>& get_values() const { return m_values; }
	void push(const as_value& value);
	//! The last element, removed; false for an empty array.
	bool pop(as_value* out);

	//! The index a name stands for: -1 when it is not an index name or lies beyond k_max_index.
	static int get_index(const char* name);

private:
	//! Grows to n elements: the capacity becomes n + n/2 when short.
	bool grow(int n);

	kx_string m_string_value;
	array<as_value> m_values;
	//! Set while the text is being made: an array inside itself stands for the empty text.
	bool m_in_text;
};

//! The flag bits of Array's sort.
enum array_sort_flags
{
	ARRAY_SORT_CASEINSENSITIVE = 1,
	ARRAY_SORT_DESCENDING = 2,
	ARRAY_SORT_UNIQUESORT = 4,
	ARRAY_SORT_RETURNINDEXEDARRAY = 8,
	ARRAY_SORT_NUMERIC = 16
};

//! The global "Array" called as a function or with new; the InitArray form passes -1 for the
//! argument count and pops the count and the elements off the stack.
void as_global_array_ctor(const fn_call& fn);

} // namespace swfrt

#endif
