#ifndef SWFRT_BASE_REF_COUNTED_H
#define SWFRT_BASE_REF_COUNTED_H

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class weak_proxy;

//! Base of every player object: an intrusive count (0 for a new object; the first strong
//! reference raises it to 1) and, on demand, a proxy that weak pointers share.
class ref_counted : public player_allocated
{
public:
	ref_counted() : m_ref_count(0), m_weak_proxy(nullptr) {}
	//! A copy is a new object: it starts with no references and no proxy.
	ref_counted(const ref_counted&) : m_ref_count(0), m_weak_proxy(nullptr) {}
	ref_counted& operator=(const ref_counted&) { return *this; }
	virtual ~ref_counted();

	void add_ref() const { ++m_ref_count; }
	//! Destroys the object and gives its memory back when the last reference goes.
	void drop_ref() const;
	int get_ref_count() const { return m_ref_count; }

	//! The proxy, made on first use (null only when its allocation failed).
	weak_proxy* get_weak_proxy() const;
	//! Tells the weak pointers that the object is gone and lets go of the proxy.
	void detach_weak_proxy() const;

private:
	mutable int m_ref_count;
	mutable weak_proxy* m_weak_proxy;
};

} // namespace swfrt

#endif
