#ifndef KV_TESTS_SUPPORT_FAKEMENUHOST_H
#define KV_TESTS_SUPPORT_FAKEMENUHOST_H

#include <vector>

#include "menus/MenuMgr.h"

//! A menu manager host with a fixed window (1024 x 600 unless given) that records the codes
//! of the menu events it receives.
class FakeMenuHost : public MenuMgr::Host
{
public:
	explicit FakeMenuHost(int width = 1024, int height = 600) : m_width(width), m_height(height) {}
	int getWindowWidth() const override { return m_width; }
	int getWindowHeight() const override { return m_height; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { events.push_back(event.code); }

	std::vector<int> events;

private:
	int m_width;
	int m_height;
};

#endif
