#include "swfrt/base/ref_counted.h"

#include "swfrt/base/weak_proxy.h"

namespace swfrt
{

ref_counted::~ref_counted()
{
	detach_weak_proxy();
}

void ref_counted::drop_ref() const
{
	if (--m_ref_count == 0)
		delete this;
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
