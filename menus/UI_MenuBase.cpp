/*
 * Keeps a screen's movie path, finds the game's host for it and passes its event record to the
 * menu manager, which is looked up anew for each send.
 */
#include "menus/UI_MenuBase.h"

#include <cstdio>
#include <cstring>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"

IMenuBase::IMenuBase() : m_menuEvent{0, 0, 0}, m_state(-1)
{
	m_eventResult = false;
	m_swfPath[0] = '\0';
}

IMenuBase::~IMenuBase() = default;

IScreenHost& IMenuBase::host()
{
	// One object shared by all screens stands in while no host is registered, so callers need no
	// null check.
	static IScreenHost defaults;
	IScreenHost* host = MenuMgr::getScreenHost();
	return host ? *host : defaults;
}

IScreenHost* IMenuBase::linkedHost() { return MenuMgr::getScreenHost(); }

void IMenuBase::Create(const char* path)
{
	if (GetRoot())
		return;
	if (!path)
	{
		std::printf("IMenuBase::Create: no movie path\n");
		return;
	}
	const std::size_t length = std::strlen(path);
	// The terminator needs a byte too: 255 characters fit the 256-byte buffer, 256 are refused.
	if (length >= sizeof m_swfPath)
	{
		std::printf("IMenuBase::Create: movie path of %zu bytes is too long, kept \"%s\"\n", length, m_swfPath);
		return;
	}
	std::memcpy(m_swfPath, path, length + 1);
}

int IMenuBase::MyFSCommand(const char* command, const char* args)
{
	static_cast<void>(command);
	static_cast<void>(args);
	return 0;
}

void IMenuBase::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}

void IMenuBase::SendMenuEvent()
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->sendMenuEvent(m_menuEvent);
}

void IMenuBase::SendMenuEvent(MenuEvent event, pelune::s32 a, pelune::s32 b)
{
	// The record is overwritten here and keeps the last event after sending.
	m_menuEvent.code = menuEventCode(event);
	m_menuEvent.a = a;
	m_menuEvent.b = b;
	SendMenuEvent();
}
