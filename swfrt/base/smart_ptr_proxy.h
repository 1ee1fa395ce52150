/*
 * Shares ownership of a weak proxy by counting references on it, so a holder can ask whether the
 * watched object still exists without keeping that object alive.
 */
#ifndef SWFRT_BASE_SMART_PTR_PROXY_H
#define SWFRT_BASE_SMART_PTR_PROXY_H

#include "swfrt/base/weak_proxy.h"

namespace swfrt
{

//! Holds one reference on a weak proxy.
class smart_ptr_proxy
{
public:
	smart_ptr_proxy() : m_proxy(nullptr) {}
	explicit smart_ptr_proxy(weak_proxy* proxy) : m_proxy(proxy)
	{
		if (m_proxy)
			m_proxy->add_ref();
	}
	smart_ptr_proxy(const smart_ptr_proxy& other) : smart_ptr_proxy(other.m_proxy) {}
	~smart_ptr_proxy()
	{
		if (m_proxy)
			m_proxy->drop_ref();
	}

	smart_ptr_proxy& operator=(const smart_ptr_proxy& other) { return *this = other.m_proxy; }
	smart_ptr_proxy& operator=(weak_proxy* proxy)
	{
		if (proxy == m_proxy)
			return *this;
		if (proxy)
			proxy->add_ref();
		weak_proxy* old = m_proxy;
		// Switched before the drop, so the member does not name a proxy that is being released.
		m_proxy = proxy;
		if (old)
			old->drop_ref();
		return *this;
	}

	weak_proxy* get_ptr() const { return m_proxy; }
	// False for an empty holder as well as for a proxy whose object is gone.
	bool is_alive() const { return m_proxy && m_proxy->is_alive(); }

private:
	weak_proxy* m_proxy;
};

} // namespace swfrt

#endif
