#ifndef SWFRT_BASE_WEAK_PTR_H
#define SWFRT_BASE_WEAK_PTR_H

#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/smart_ptr_proxy.h"

namespace swfrt
{

//! Points at a ref_counted object without keeping it alive; once the object is gone every
//! read gives null.
template <typename T>
class weak_ptr
{
public:
	weak_ptr() : m_ptr(nullptr) {}
	weak_ptr(T* ptr) : m_ptr(nullptr) { *this = ptr; }
	weak_ptr(const smart_ptr<T>& ptr) : m_ptr(nullptr) { *this = ptr.get_ptr(); }
	weak_ptr(const weak_ptr& other) : m_ptr(nullptr) { *this = other.get_ptr(); }

	weak_ptr& operator=(const weak_ptr& other) { return *this = other.get_ptr(); }
	weak_ptr& operator=(const smart_ptr<T>& ptr) { return *this = ptr.get_ptr(); }
	weak_ptr& operator=(T* ptr)
	{
		// Without a proxy (its allocation failed) the object could not be watched: hold nothing.
		m_proxy = ptr ? ptr->get_weak_proxy() : nullptr;
		m_ptr = m_proxy.get_ptr() ? ptr : nullptr;
		return *this;
	}

	//! The object, or null once it is gone (the proxy is let go on that read).
	T* get_ptr() const
	{
		if (m_ptr && !m_proxy.is_alive())
		{
			m_proxy = nullptr;
			m_ptr = nullptr;
		}
		return m_ptr;
	}
	T* operator->() const { return get_ptr(); }
	T& operator*() const { return *get_ptr(); }
	operator T*() const { return get_ptr(); }
	bool operator==(const T* ptr) const { return get_ptr() == ptr; }
	bool operator!=(const T* ptr) const { return get_ptr() != ptr; }

private:
	mutable smart_ptr_proxy m_proxy;
	mutable T* m_ptr;
};

} // namespace swfrt

#endif
