/*
 * Keeps an intrusively counted object alive while a pointer to it is held: construction adds a
 * reference, destruction drops one, and both assignments go through set_ref.
 */
#ifndef SWFRT_BASE_SMART_PTR_H
#define SWFRT_BASE_SMART_PTR_H

namespace swfrt
{

//! Holds one strong reference on a ref_counted object.
template <typename T>
class smart_ptr
{
public:
	smart_ptr() : m_ptr(nullptr) {}
	// Implicit, so the result of new can be given straight to a smart_ptr; a new object's count
	// goes from 0 to 1.
	smart_ptr(T* ptr) : m_ptr(ptr)
	{
		if (m_ptr)
			m_ptr->add_ref();
	}
	smart_ptr(const smart_ptr& other) : smart_ptr(other.m_ptr) {}
	template <typename U>
	smart_ptr(const smart_ptr<U>& other) : smart_ptr(other.get_ptr())
	{
	}
	~smart_ptr()
	{
		if (m_ptr)
			m_ptr->drop_ref();
	}

	smart_ptr& operator=(const smart_ptr& other)
	{
		set_ref(other.m_ptr);
		return *this;
	}
	smart_ptr& operator=(T* ptr)
	{
		set_ref(ptr);
		return *this;
	}

	T* get_ptr() const { return m_ptr; }
	T* operator->() const { return m_ptr; }
	T& operator*() const { return *m_ptr; }
	operator T*() const { return m_ptr; }
	bool operator==(const smart_ptr& other) const { return m_ptr == other.m_ptr; }
	bool operator!=(const smart_ptr& other) const { return m_ptr != other.m_ptr; }
	bool operator==(const T* ptr) const { return m_ptr == ptr; }
	bool operator!=(const T* ptr) const { return m_ptr != ptr; }

private:
	void set_ref(T* ptr)
	{
		if (ptr == m_ptr)
			return;
		// Take the new reference first: dropping the old one may destroy what holds ptr.
		if (ptr)
			ptr->add_ref();
		T* old = m_ptr;
		// Switched before the drop, so a destructor that reaches back to this pointer already
		// finds the new object.
		m_ptr = ptr;
		if (old)
			old->drop_ref();
	}

	T* m_ptr;
};

} // namespace swfrt

#endif
