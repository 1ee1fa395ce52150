/*
 * Stores script arrays as a dense list of values and provides the native functions that scripts
 * call on them. Access by name is sorted into built-in methods, ordinary members and element
 * indices, and large indices fall back to ordinary members under their decimal text. The native
 * functions take the array from the call's this object, do nothing when it is another kind of
 * object, and write their answer through the call's result pointer. Sorting orders a list of
 * positions over a copy of the elements, so a script comparator can run in the middle of it
 * without disturbing the data being read.
 */
#include "swfrt/player/as_array.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "swfrt/player/action_run.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

// The constructor member is looked up in the global object when the array is made. Without a
// player, a global object or a function named "Array" there, it is left unset.
as_array::as_array(player* p) : as_object(p), m_in_text(false)
{
	as_value ctor;
	if (p && p->get_global() && p->get_global()->get_member("Array", &ctor) && ctor.is_function())
		set_ctor(ctor);
}

as_array::~as_array()
{
	m_values.release_buffer();
}

// "12" goes through 1 to 12, and "007" gives 7. The empty name never enters the loop and gives 0.
// "123456789" stops growing at 123456, which is over the limit, so the answer is -1.
int as_array::get_index(const char* name)
{
	// Saturates instead of overflowing: any long digit run lands beyond k_max_index.
	int index = 0;
	for (const char* c = name; *c; ++c)
	{
		if (*c < '0' || *c > '9')
			return -1;
		if (index <= k_max_index)
			index = index * 10 + (*c - '0');
	}
	return index <= k_max_index ? index : -1;
}

// Growing to 5 with room for 4 reserves 7 and then sets the size to 5, so a run of pushes does not
// reallocate each time. When the reservation fails, the size stays as it was.
bool as_array::grow(int n)
{
	if (n > m_values.capacity() && !m_values.reserve(n + n / 2))
		return false;
	return m_values.resize(n);
}

const char* as_array::to_string()
{
	// Reached when an element's text leads back to this array. For an array holding 1 and itself,
	// the inner call gives "" and the outer text becomes "1,".
	if (m_in_text)
		return "";
	m_in_text = true;
	kx_string text;
	kx_string buffer;
	for (int i = 0; i < m_values.size(); ++i)
	{
		if (i > 0)
			text += ",";
		// The text is appended at once, because the next element reuses the same buffer.
		text += m_values[i].to_string(buffer);
	}
	// The text moves into a member so that the returned pointer outlives this call.
	m_string_value = std::move(text);
	m_in_text = false;
	return m_string_value.c_str();
}

// Built-in methods win over members, and members win over elements. A name such as "123456" is no
// index for get_index, but it is found among the members, where set_member put it.
bool as_array::get_member(const kx_stringi& name, as_value* out)
{
	if (get_builtin(BUILTIN_ARRAY_METHOD, name, out))
	{
		// The value is told which array it was read from. A null out only asks whether the name
		// exists.
		if (out)
			out->set_property_target(this);
		return true;
	}
	if (as_object::get_member(name, out))
		return true;
	const int index = get_index(name.c_str());
	return index >= 0 && get_member(index, out);
}

bool as_array::set_member(const kx_stringi& name, const as_value& value)
{
	// The index test comes first here, so a name made of digits goes to the elements and not to
	// the members, unless it lies beyond k_max_index.
	const int index = get_index(name.c_str());
	if (index >= 0)
		return set_member(index, value);
	return as_object::set_member(name, value);
}

bool as_array::get_member(int index, as_value* out)
{
	// The name must be written exactly as set_member writes it, or the value would not be found
	// again. Sixteen characters hold any 32-bit int with its terminator.
	if (index > k_max_index)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "%d", index);
		return as_object::get_member(kx_stringi(name), out);
	}
	if (index < 0 || index >= m_values.size())
		return false;
	if (out)
		*out = m_values[index];
	return true;
}

bool as_array::set_member(int index, const as_value& value)
{
	if (index < 0)
		return false;
	if (index > k_max_index)
	{
		// Too far out to be stored densely: kept under its name, like any other member.
		char name[16];
		std::snprintf(name, sizeof(name), "%d", index);
		return as_object::set_member(kx_stringi(name), value);
	}
	// A bound property's getter runs in the copy and may grow this array: copy before storing.
	const as_value resolved(value);
	// Writing index 5 into an array of 2 grows it to 6. If it cannot grow, nothing is stored and
	// the caller gets false.
	if (index >= m_values.size() && !grow(index + 1))
		return false;
	m_values[index] = resolved;
	return true;
}

void as_array::enumerate(as_environment* env)
{
	// Member names are pushed before the indices, and the indices go up from 0, so the last index
	// ends on top of the stack.
	as_object::enumerate(env);
	if (!env)
		return;
	for (int i = 0; i < m_values.size(); ++i)
		env->push(as_value(i));
}

void as_array::visit_refs(ref_visitor& v)
{
	// Elements can refer to other objects, including this array, so the visitor has to see them as
	// well as what the base class holds.
	as_object::visit_refs(v);
	for (as_value& value : m_values)
		v.visit(value);
}

void as_array::push(const as_value& value)
{
	// The copy comes before the size is read, since a getter run by it can change the size. It
	// also keeps the value intact when the argument is an element of this array and growing moves
	// the buffer.
	const as_value resolved(value);
	if (grow(m_values.size() + 1))
		m_values.back() = resolved;
}

bool as_array::pop(as_value* out)
{
	if (m_values.empty())
		return false;
	if (out)
		*out = m_values.back();
	m_values.pop_back();
	return true;
}

namespace
{

as_array* array_this(const fn_call& fn)
{
	// Gives null when this is not an array, so each caller tests the result.
	return cast_to<as_array>(fn.this_ptr);
}

void array_set_result(const fn_call& fn, const as_value& v)
{
	if (fn.result)
		*fn.result = v;
}

smart_ptr<as_array> array_new(const fn_call& fn)
{
	// The caller holds the new array through the smart pointer until the result refers to it. The
	// pointer can be null and is tested before use.
	return smart_ptr<as_array>(new (swf::MEMHINT_DEFAULT) as_array(fn.env ? fn.env->get_player() : nullptr));
}

//! start (or fallback when absent) with the length added once when negative.
int array_position(const fn_call& fn, int n, int fallback, int length)
{
	if (fn.nargs <= n)
		return fallback;
	const int pos = to_int32(fn.arg(n).to_number());
	// With 5 elements, -2 becomes 3. -7 becomes -2 and is still negative, which is why callers
	// pass the result through array_clamp.
	return pos < 0 ? pos + length : pos;
}

// The length itself is allowed, because it serves as the end of a range that excludes its last
// position.
int array_clamp(int v, int length)
{
	return v < 0 ? 0 : (v > length ? length : v);
}

//! How sort decides whether a goes before b: a script comparator or the keys and flags.
struct array_sort_order
{
	// Refers to the running call, so the order must not outlive it.
	const fn_call& fn;
	// Undefined means that no comparator was given and the flags decide.
	as_value comparator;
	int flags;

	bool before(const as_value& a, const as_value& b) const
	{
		return comparator.is_undefined() ? key_before(a, b) : script_before(a, b);
	}

	// The arguments count down from the top of the stack, so the comparator gets b first and a
	// second. An answer of 1 says that b belongs after a, which is the same as a going before b.
	// Answers such as 0 and -1 leave the two as they are, and so does a call without an
	// environment.
	bool script_before(const as_value& a, const as_value& b) const
	{
		as_environment* env = fn.env;
		if (!env)
			return false;
		// The depth is noted before the pushes, so that restoring it removes the arguments too.
		const int depth = env->stack_size();
		env->push(a);
		env->push(b);
		const as_value answer = call_method(comparator, env, comparator, 2, env->get_top_index(), "???");
		// The comparator may have left the stack anywhere: put it back as it was.
		env->drop(env->stack_size() - depth);
		return to_int32(answer.to_number()) == 1;
	}

	bool key_before(const as_value& a, const as_value& b) const
	{
		// Swapping the operands, rather than negating the answer, keeps equal keys "not before"
		// each other, so they stay in their old order in a descending sort as well.
		if (flags & ARRAY_SORT_DESCENDING)
			return plain_key_before(b, a);
		return plain_key_before(a, b);
	}

	bool plain_key_before(const as_value& a, const as_value& b) const
	{
		if (flags & ARRAY_SORT_NUMERIC)
			return a.to_number() < b.to_number();
		const char* ka = a.to_kx_string().c_str();
		const char* kb = b.to_kx_string().c_str();
		if (flags & ARRAY_SORT_CASEINSENSITIVE)
		{
			// Texts that differ only in case fall through to the exact comparison, so "A" goes
			// before "a" and the order does not depend on where they stood.
			const int order = kx_string::stricmp(ka, kb);
			if (order != 0)
				return order < 0;
		}
		return std::strcmp(ka, kb) < 0;
	}
};

//! Bottom-up merge sort of the positions of values: every read stays inside the two buffers
//! whatever the order answers, and the values themselves are a copy the comparator cannot touch.
void array_merge_sort(const array<as_value>& values, const array_sort_order& order, array<int>* positions)
{
	const int n = values.size();
	array<int> other;
	if (!positions->resize(n) || !other.resize(n))
		return;
	for (int i = 0; i < n; ++i)
		(*positions)[i] = i;
	array<int>* from = positions;
	array<int>* to = &other;
	// Each pass merges neighbouring sorted runs of this width into runs twice as long. For the
	// values 3, 1, 2 the positions go from 0 1 2 to 1 0 2 at width 1 and to 1 2 0 at width 2.
	for (int width = 1; width < n; width *= 2)
	{
		for (int lo = 0; lo < n; lo += 2 * width)
		{
			// Both ends are cut to n. With 5 values and width 2, the run at 4 has mid and hi at 5,
			// so it has no partner and is just copied.
			const int mid = lo + width < n ? lo + width : n;
			const int hi = lo + 2 * width < n ? lo + 2 * width : n;
			int i = lo;
			int j = mid;
			int k = lo;
			// The right element is taken only when it goes strictly before the left one, which
			// keeps equal elements in their original order.
			while (i < mid && j < hi)
				(*to)[k++] = order.before(values[(*from)[j]], values[(*from)[i]]) ? (*from)[j++] : (*from)[i++];
			while (i < mid)
				(*to)[k++] = (*from)[i++];
			while (j < hi)
				(*to)[k++] = (*from)[j++];
		}
		array<int>* done = to;
		to = from;
		from = done;
	}
	// The buffers change roles after each pass, so an odd number of passes leaves the result in
	// the other one: 2 values need this copy, 3 values do not.
	if (from != positions)
		*positions = *from;
}

} // namespace

void as_global_array_ctor(const fn_call& fn)
{
	smart_ptr<as_array> made = array_new(fn);
	if (!made)
		return;
	// Both markers must be -1, and the values then come straight from the stack instead of through
	// arg().
	if (fn.nargs == -1 && fn.first_arg_bottom_index == -1 && fn.env)
	{
		// InitArray: the count, then the elements with element 0 on top.
		const double count = fn.env->pop().to_number();
		// The count comes from the script, so it is limited to what is left on the stack, and NaN
		// or a negative count gives 0. The limit is applied before the cast, which would be
		// undefined for a huge double.
		const int n = count > 0 ? static_cast<int>(std::fmin(count, fn.env->stack_size())) : 0;
		for (int i = 0; i < n; ++i)
			made->push(fn.env->pop());
	}
	else if (fn.nargs == 1)
	{
		// A single argument is a length and not an element: 5 makes five elements, and a text that
		// is not a number makes none. The limit of 100000 lets the indices reach k_max_index.
		const double count = fn.arg(0).to_number();
		const int n = count > 0 ? static_cast<int>(std::fmin(count, as_array::k_max_index + 1.0)) : 0;
		made->get_values().resize(n);
	}
	else
	{
		for (int i = 0; i < fn.nargs; ++i)
			made->push(fn.arg(i));
	}
	array_set_result(fn, as_value(made.get_ptr()));
}

as_object* array_init(player* p)
{
	as_c_function* ctor = new (swf::MEMHINT_DEFAULT) as_c_function(p, as_global_array_ctor);
	if (!ctor)
		return nullptr;
	// The constants sit on the constructor itself, so a script reads them as members of Array.
	const struct
	{
		const char* name;
		int value;
	} flags[] = {{"CASEINSENSITIVE", ARRAY_SORT_CASEINSENSITIVE}, {"DESCENDING", ARRAY_SORT_DESCENDING},
		{"UNIQUESORT", ARRAY_SORT_UNIQUESORT}, {"RETURNINDEXEDARRAY", ARRAY_SORT_RETURNINDEXEDARRAY},
		{"NUMERIC", ARRAY_SORT_NUMERIC}};
	for (const auto& f : flags)
	{
		as_value v(f.value);
		ctor->builtin_member(f.name, v);
	}
	return ctor;
}

void as_array_tostring(const fn_call& fn)
{
	if (as_array* a = array_this(fn))
		array_set_result(fn, as_value(a->to_string()));
}

void as_array_push(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a)
		return;
	for (int i = 0; i < fn.nargs; ++i)
		a->push(fn.arg(i));
	// The answer is the new length.
	array_set_result(fn, as_value(a->size()));
}

void as_array_pop(const fn_call& fn)
{
	as_array* a = array_this(fn);
	as_value last;
	// An empty array leaves the result untouched.
	if (a && a->pop(&last))
		array_set_result(fn, last);
}

void as_array_concat(const fn_call& fn)
{
	as_array* a = array_this(fn);
	smart_ptr<as_array> made = a ? array_new(fn) : nullptr;
	if (!made)
		return;
	// The elements are copied into a new array, so this one stays as it is. Arrays among the
	// arguments are opened one level only: [1] with [2, [3]] gives three elements.
	for (const as_value& v : a->get_values())
		made->push(v);
	for (int i = 0; i < fn.nargs; ++i)
		if (as_array* more = cast_to<as_array>(fn.arg(i).to_object()))
			for (int j = 0; j < more->size(); ++j)
				made->push(more->get_values()[j]);
	array_set_result(fn, as_value(made.get_ptr()));
}

void as_array_join(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a)
		return;
	const kx_string separator = fn.nargs >= 1 ? fn.arg(0).to_kx_string() : kx_string(",");
	kx_string text;
	for (int i = 0; i < a->size(); ++i)
	{
		if (i > 0)
			text += separator;
		text += a->get_values()[i].to_kx_string();
	}
	as_value result;
	result.set_kx_string(text);
	array_set_result(fn, result);
}

void as_array_reverse(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a)
		return;
	array<as_value>& values = a->get_values();
	// The two ends move towards each other and stop when they meet, so the middle of an odd length
	// stays put and an empty array is never indexed.
	for (int i = 0, j = values.size() - 1; i < j; ++i, --j)
	{
		const as_value held(values[i]);
		values[i] = values[j];
		values[j] = held;
	}
}

void as_array_sort(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a)
		return;
	// The comparator is script code and may drop the last other reference to the array, so the
	// call holds one of its own.
	const smart_ptr<as_array> keep(a);
	array_sort_order order{fn, as_value(), 0};
	int flags_arg = 0;
	// The flags are the second argument after a comparator and the first argument without one.
	if (fn.nargs >= 1 && fn.arg(0).is_function())
	{
		order.comparator = fn.arg(0);
		flags_arg = 1;
	}
	if (fn.nargs > flags_arg)
		order.flags = to_int32(fn.arg(flags_arg).to_number());
	if (a->size() > 0)
	{
		// The sort reads this copy. Whatever the comparator does to the array's elements meanwhile
		// is replaced when the sorted list is stored.
		const array<as_value> values(a->get_values());
		array<int> positions;
		array_merge_sort(values, order, &positions);
		array<as_value> sorted;
		for (int i = 0; i < positions.size(); ++i)
			sorted.push_back(values[positions[i]]);
		a->get_values() = sorted;
	}
	array_set_result(fn, as_value(a));
}

void as_array_shift(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a || a->size() == 0)
		return;
	array<as_value>& values = a->get_values();
	// The first element is handed out before the loop overwrites its slot.
	array_set_result(fn, values[0]);
	for (int i = 1; i < values.size(); ++i)
		values[i - 1] = values[i];
	values.pop_back();
}

void as_array_unshift(const fn_call& fn)
{
	as_array* a = array_this(fn);
	if (!a)
		return;
	// The arguments go first and in their own order: 1 and 2 put before [3] give [1, 2, 3] and the
	// answer 3.
	array<as_value> values;
	for (int i = 0; i < fn.nargs; ++i)
		values.push_back(fn.arg(i));
	for (const as_value& v : a->get_values())
		values.push_back(v);
	a->get_values() = values;
	array_set_result(fn, as_value(a->size()));
}

void as_array_slice(const fn_call& fn)
{
	as_array* a = array_this(fn);
	smart_ptr<as_array> made = a ? array_new(fn) : nullptr;
	if (!made)
		return;
	const int length = a->size();
	// The end is excluded and both ends may count from the back: with 5 elements, 1 and -1 give
	// positions 1 to 3. A start at or past the end gives an empty array.
	const int start = array_clamp(array_position(fn, 0, 0, length), length);
	const int end = array_clamp(array_position(fn, 1, length, length), length);
	for (int i = start; i < end; ++i)
		made->push(a->get_values()[i]);
	array_set_result(fn, as_value(made.get_ptr()));
}

void as_array_splice(const fn_call& fn)
{
	as_array* a = array_this(fn);
	smart_ptr<as_array> removed = a ? array_new(fn) : nullptr;
	if (!removed)
		return;
	const int length = a->size();
	const int start = array_position(fn, 0, 0, length);
	const int count = fn.nargs >= 2 ? to_int32(fn.arg(1).to_number()) : length - start;
	const as_value value = fn.nargs >= 3 ? fn.arg(2) : as_value();
	const int first = array_clamp(start, length);
	// The sum is made in double, because start plus a large count could overflow an int. It is
	// then brought into range before the cast.
	const int end = array_clamp(static_cast<int>(std::fmin(std::fmax(double(start) + count, -1.0), length)), length);
	array<as_value> kept;
	for (int i = 0; i < length; ++i)
	{
		const as_value& element = a->get_values()[i];
		// The new value goes in ahead of the element at first, whether or not that one is removed:
		// position 1, count 1 and x on [a, b, c] leave [a, x, c] and return [b].
		if (i == first && !value.is_undefined())
			kept.push_back(value);
		if (first <= i && i < end)
			removed->push(element);
		else
			kept.push_back(element);
	}
	// The array is replaced only now, as the loop was still reading its elements.
	a->get_values() = kept;
	array_set_result(fn, as_value(removed.get_ptr()));
}

void as_array_length(const fn_call& fn)
{
	if (as_array* a = array_this(fn))
		array_set_result(fn, as_value(a->size()));
}

} // namespace swfrt
