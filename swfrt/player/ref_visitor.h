#ifndef SWFRT_PLAYER_REF_VISITOR_H
#define SWFRT_PLAYER_REF_VISITOR_H

#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class as_object;
class as_value;

//! Takes the references that one holder (an object, a timer, a clip, an environment) keeps, one
//! slot at a time. Marking and cutting both see a holder's references through its one
//! visit_refs, so they always agree on what it holds.
class ref_visitor
{
public:
	//! How a reference is cut, when the walk cuts it.
	enum cut_kind
	{
		//! The value becomes undefined.
		CUT_TO_UNDEFINED,
		//! The value becomes 0 (a timer still passes it along).
		CUT_TO_ZERO,
		//! The counted pointer becomes null.
		CUT_POINTER,
		//! A property value bound to the object is unbound; the binding is no reference to walk.
		CUT_BINDING,
		//! Never cut, only walked through.
		CUT_NEVER
	};

	//! One reference: the object it leads to and the slot that holds it.
	struct edge
	{
		as_object* to;
		void* slot;
		cut_kind cut;
		void (*clear_pointer)(void* slot);
	};

	virtual ~ref_visitor() {}

	//! An object value, or a property value: its binding and its getter and setter.
	void visit(as_value& v, cut_kind cut = CUT_TO_UNDEFINED);
	template <typename T>
	void visit(smart_ptr<T>& held)
	{
		if (held)
			visit_edge(edge{held.get_ptr(), &held, CUT_POINTER, &clear<T>});
	}
	//! A reference walked through but never cut.
	void visit_through(as_object* obj)
	{
		if (obj)
			visit_edge(edge{obj, nullptr, CUT_NEVER, nullptr});
	}

	//! Cuts the reference e stands for.
	static void cut(const edge& e);

protected:
	virtual void visit_edge(const edge& e) = 0;

private:
	template <typename T>
	static void clear(void* slot)
	{
		*static_cast<smart_ptr<T>*>(slot) = nullptr;
	}
};

} // namespace swfrt

#endif
