#ifndef KV_GAME_DATA_CLUAOBJ_H
#define KV_GAME_DATA_CLUAOBJ_H

#include <string>

#include "core/Types.h"

struct lua_State;

//! One script coroutine: its thread, what it waits for and the text or function it runs.
class CLuaObj
{
public:
	//! Statuses of a coroutine.
	enum EStatus : pelune::s32
	{
		ST_READY = 0,
		ST_RUNNING = 1,
		ST_WAIT_TIME = 2,
		ST_WAIT_EVENT = 3,
		ST_WAIT_SUBROUTINE = 4,
		ST_NOT_LOADED = 5,
		ST_FINISHED = 6
	};

	//! What a waiting coroutine waits for.
	enum EWaitKind : pelune::s32
	{
		WK_NONE = 0,
		WK_TIME = 1,
		WK_MOVE = 2,
		WK_BATTLE = 3,
		WK_UI_EVENT = 4,
		WK_ANI_EVENT = 5,
		WK_TALK_END = 6,
		WK_SUBROUTINE = 7
	};

	CLuaObj() = default;
	//! Frees the owned text; the thread belongs to the Lua state.
	~CLuaObj() { delete[] m_pSource; }

	lua_State* m_pThread = nullptr;
	pelune::s32 m_nStatus = ST_READY;
	pelune::u32 m_nWaitTime = 0;
	pelune::u32 m_nElapsed = 0;
	pelune::s32 m_nWaitKind = WK_NONE;
	std::string m_strFunction;
	char* m_pSource = nullptr;
	std::string m_strFile;
	//! Counter-given handle and the registry reference that keeps the thread alive.
	pelune::u32 m_uHandle = 0;
	int m_nRef = -2;

private:
	CLuaObj(const CLuaObj&) = delete;
	CLuaObj& operator=(const CLuaObj&) = delete;
};

#endif
