#ifndef KV_TESTS_SUPPORT_SCOPEDSCREENHOST_H
#define KV_TESTS_SUPPORT_SCOPEDSCREENHOST_H

#include "menus/MenuMgr.h"

//! Hands the screens a host for one scope; the host registered before comes back at its end.
class ScopedScreenHost
{
public:
	explicit ScopedScreenHost(IScreenHost* host) : m_previous(MenuMgr::getScreenHost())
	{
		MenuMgr::setScreenHost(host);
	}
	~ScopedScreenHost() { MenuMgr::setScreenHost(m_previous); }
	ScopedScreenHost(const ScopedScreenHost&) = delete;
	ScopedScreenHost& operator=(const ScopedScreenHost&) = delete;

private:
	IScreenHost* m_previous;
};

#endif
