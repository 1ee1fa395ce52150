#ifndef KV_MENUS_UI_MENUBASE_H
#define KV_MENUS_UI_MENUBASE_H

#include "core/Types.h"
#include "menus/MenuEvent.h"
#include "menus/MenuFX.h"

class IScreenHost;

//! A menu event from a screen to the game: a code (a MenuEvent's number) and two values (for
//! touches x and y; some screens put a slot or an index into a). The menu manager hands it to
//! the game.
struct _FxMenuEvent
{
	pelune::s32 code;
	pelune::s32 a;
	pelune::s32 b;
};

//! The base of every game screen: the movie path it loads and reloads from, the event record
//! it sends to the game, a second fscommand entry for the menu manager and a screen state.
class IMenuBase : public MenuFX
{
public:
	static const int kPathSize = 256;

	IMenuBase();
	~IMenuBase() override;

	//! Records the movie path while no movie is loaded (a loaded screen keeps its path). A
	//! null path, or one of kPathSize bytes or more, is refused with a log line and the old
	//! path kept.
	virtual void Create(const char* path);
	//! Commands the menu manager fans out to every screen; 0 (not taken) here.
	virtual int MyFSCommand(const char* command, const char* args);
	virtual void setState(int state) { m_state = state; }

	//! Screens that react to touches override it.
	void OnEvent(RenderFX::Event& event) override;

	//! The game's host registered with the menu manager, or one with the defaults while there
	//! is none.
	static IScreenHost& host();
	//! The registered host, null while there is none.
	static IScreenHost* linkedHost();

	const char* GetSwfPath() const { return m_swfPath; }
	int getState() const { return m_state; }

	//! Hands m_menuEvent to the game through the menu manager (nothing without one).
	void SendMenuEvent();
	//! Sets the code and the values, then sends the event.
	void SendMenuEvent(MenuEvent event, pelune::s32 a = 0, pelune::s32 b = 0);

	//! Empty after construction.
	char m_swfPath[kPathSize];
	_FxMenuEvent m_menuEvent;
	//! -1 after construction.
	int m_state;
};

#endif
