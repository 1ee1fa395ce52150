#include "swfrt/base/ref_counted.h"

#include "swfrt/base/array.h"
#include "swfrt/base/weak_proxy.h"

namespace swfrt
{

namespace
{

//! Destructions that run inside one another; past the limit a freed object waits for the
//! outermost one to end, so that a long chain of objects holding the next one never frees its
//! links recursively, however long it is.
const int k_nested_destructions = 64;
thread_local int s_destructions = 0;

array<const ref_counted*>& waiting_destructions()
{
	static thread_local array<const ref_counted*> s_waiting;
	return s_waiting;
}

void destroy(const ref_counted* obj)
{
	++s_destructions;
	delete obj;
	--s_destructions;
}

} // namespace

ref_counted::~ref_counted()
{
	detach_weak_proxy();
}

void ref_counted::drop_ref() const
{
	if (--m_ref_count != 0)
		return;
	array<const ref_counted*>& waiting = waiting_destructions();
	if (s_destructions >= k_nested_destructions)
	{
		// Weak pointers learn of the death now, so none can take the object back while it waits.
		detach_weak_proxy();
		if (waiting.push_back(this))
			return;
	}
	destroy(this);
	if (s_destructions > 0 || waiting.size() == 0)
		return;
	while (waiting.size() > 0)
	{
		const ref_counted* next = waiting.back();
		waiting.pop_back();
		destroy(next);
	}
	waiting.release_buffer();
}

weak_proxy* ref_counted::get_weak_proxy() const
{
	if (!m_weak_proxy)
	{
		m_weak_proxy = new (swf::MEMHINT_DEFAULT) weak_proxy;
		if (m_weak_proxy)
			m_weak_proxy->add_ref();
	}
	return m_weak_proxy;
}

void ref_counted::detach_weak_proxy() const
{
	if (!m_weak_proxy)
		return;
	m_weak_proxy->notify_object_died();
	m_weak_proxy->drop_ref();
	m_weak_proxy = nullptr;
}

} // namespace swfrt
