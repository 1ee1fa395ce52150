#ifndef SWFRT_BASE_WEAK_PROXY_H
#define SWFRT_BASE_WEAK_PROXY_H

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

//! Shared by an object and every weak pointer to it; it outlives the object while a weak
//! pointer holds it, and tells the readers whether the object is still there.
class weak_proxy : public player_allocated
{
public:
	weak_proxy() : m_ref_count(0), m_alive(true) {}

	void add_ref() { ++m_ref_count; }
	//! Frees the proxy when the last holder lets it go.
	void drop_ref();
	bool is_alive() const { return m_alive; }
	void notify_object_died() { m_alive = false; }

private:
	weak_proxy(const weak_proxy&) = delete;
	weak_proxy& operator=(const weak_proxy&) = delete;

	int m_ref_count;
	bool m_alive;
};

} // namespace swfrt

#endif
