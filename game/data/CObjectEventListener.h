#ifndef KV_GAME_DATA_COBJECTEVENTLISTENER_H
#define KV_GAME_DATA_COBJECTEVENTLISTENER_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

class CLuaObj;
class IGameBase;

//! One waiting coroutine and the event it waits for.
struct CSEListener
{
	CLuaObj* pObj;
	pelune::u8 kind;
	pelune::u32 index;
	std::string name;
	pelune::u32 value;
};

//! One raised game event.
struct CSEThrow
{
	pelune::u8 kind;
	pelune::u32 index;
	std::string name;
	pelune::u32 value;
};

//! Matches game events against the coroutines that wait for them. Events nobody waits
//! for are not recorded; matched coroutines become ready and run in the next script step.
class CObjectEventListener
{
public:
	enum EKind : pelune::u8
	{
		EK_MOVE = 0,
		EK_ANI_EVENT = 1,
		EK_TALK_END = 2,
		EK_BATTLE_END = 3,
		EK_UI_EVENT = 4,
		EK_COUNT = 5
	};

	static CObjectEventListener* GetInstance();

	void AddListener_OnMove(CLuaObj* obj, pelune::u32 index);
	void AddListener_OnAniCallback(CLuaObj* obj, pelune::u32 index, const char* name);
	void AddListener_OnTalkEnd(CLuaObj* obj);
	void AddListener_OnBattleEnd(CLuaObj* obj);
	void AddListener_OnUIEvent(CLuaObj* obj, pelune::u32 id);

	void OnMoveFinish(const IGameBase* object);
	void OnAniEvent(const IGameBase* object, const char* name);
	void OnEvent(const CSEThrow& event);
	void OnTalkEnd();
	void OnBattleEnd();
	void OnUIEvent(pelune::u32 id);

	//! Wakes the waiters of the raised events whose coroutine the host still holds
	//! (isRegistered), then forgets the events.
	void Update(const std::function<bool(const CLuaObj*)>& isRegistered);
	void RemoveListener(const CLuaObj* obj);
	void CleanUp();

	std::size_t GetListenerCount() const { return m_vecListeners.size(); }
	std::size_t GetRaisedCount() const { return m_vecThrows.size(); }

	pelune::s32 m_nLastEventX;
	pelune::s32 m_nLastEventY;

	CObjectEventListener();

private:
	CObjectEventListener(const CObjectEventListener&) = delete;
	CObjectEventListener& operator=(const CObjectEventListener&) = delete;

	void addListener(CLuaObj* obj, pelune::u8 kind, pelune::u32 index, const char* name, pelune::u32 value);
	void raise(const CSEThrow& event);
	void release(pelune::u8 kind, pelune::u32 index);
	void compact();

	std::vector<CSEListener> m_vecListeners;
	std::vector<CSEThrow> m_vecThrows;
	//! Per kind, the waiting objects with their number of live listeners, so that waking
	//! one waiter keeps the object watched for the others.
	std::map<pelune::u32, pelune::u32> m_mapWaiting[EK_COUNT];
};

#endif
