/*
 * Connects game events with the script coroutines that wait for them. The AddListener calls store
 * a waiter and count it per kind and index, and raise drops an event whose kind and index nobody
 * waits for, so a waiter must be added before its event. CScriptManager::Update calls Update last,
 * which marks matching coroutines ready; they resume on the next script update. The lists hold
 * plain pointers, so a record has to leave through RemoveListener before it is deleted.
 */
#include "game/data/CObjectEventListener.h"

#include <algorithm>
#include <cstdio>

#include "game/data/CLuaObj.h"
#include "game/data/LuaGlue.h"
#include "core/os.h"

using pelune::u32;
using pelune::u8;

CObjectEventListener* CObjectEventListener::GetInstance()
{
	static CObjectEventListener listener;
	return &listener;
}

CObjectEventListener::CObjectEventListener() : m_nLastEventX(0), m_nLastEventY(0)
{
	m_vecListeners.reserve(20);
	m_vecThrows.reserve(20);
}

void CObjectEventListener::addListener(CLuaObj* obj, u8 kind, u32 index, const char* name, u32 value)
{
	if (!obj)
		return;
	m_vecListeners.push_back(CSEListener{obj, kind, index, name ? name : "", value});
	++m_mapWaiting[kind][index];
}

void CObjectEventListener::AddListener_OnMove(CLuaObj* obj, u32 index)
{
	addListener(obj, EK_MOVE, index, nullptr, 0);
}

void CObjectEventListener::AddListener_OnAniCallback(CLuaObj* obj, u32 index, const char* name)
{
	addListener(obj, EK_ANI_EVENT, index, name, 0);
}

void CObjectEventListener::AddListener_OnTalkEnd(CLuaObj* obj)
{
	addListener(obj, EK_TALK_END, 0, nullptr, 0);
}

void CObjectEventListener::AddListener_OnBattleEnd(CLuaObj* obj)
{
	addListener(obj, EK_BATTLE_END, 0, nullptr, 0);
}

void CObjectEventListener::AddListener_OnUIEvent(CLuaObj* obj, u32 id)
{
	// The id travels as the value with index 0, so one UI waiter lets every UI event through
	// raise; Update then compares the ids.
	addListener(obj, EK_UI_EVENT, 0, nullptr, id);
}

void CObjectEventListener::raise(const CSEThrow& event)
{
	// The kind is tested first because it indexes the array of maps.
	if (event.kind < EK_COUNT && m_mapWaiting[event.kind].count(event.index))
		m_vecThrows.push_back(event);
}

void CObjectEventListener::OnMoveFinish(const IGameBase* object)
{
	if (object)
		raise(CSEThrow{EK_MOVE, LuaGlue::ObjectIndex(object), std::string(), 0});
}

void CObjectEventListener::OnAniEvent(const IGameBase* object, const char* name)
{
	if (object)
		raise(CSEThrow{EK_ANI_EVENT, LuaGlue::ObjectIndex(object), name ? name : "", 0});
}

void CObjectEventListener::OnEvent(const CSEThrow& event)
{
	raise(event);
}

void CObjectEventListener::OnTalkEnd()
{
	raise(CSEThrow{EK_TALK_END, 0, std::string(), 0});
}

void CObjectEventListener::OnBattleEnd()
{
	raise(CSEThrow{EK_BATTLE_END, 0, std::string(), 0});
}

void CObjectEventListener::OnUIEvent(u32 id)
{
	raise(CSEThrow{EK_UI_EVENT, 0, std::string(), id});
}

void CObjectEventListener::release(u8 kind, u32 index)
{
	std::map<u32, u32>::iterator it = m_mapWaiting[kind].find(index);
	// An entry has to go at 0, since raise tests only whether the index is present.
	if (it != m_mapWaiting[kind].end() && --it->second == 0)
		m_mapWaiting[kind].erase(it);
}

void CObjectEventListener::compact()
{
	m_vecListeners.erase(std::remove_if(m_vecListeners.begin(), m_vecListeners.end(),
							 [](const CSEListener& l) { return l.pObj == nullptr; }),
		m_vecListeners.end());
}

void CObjectEventListener::Update(const std::function<bool(const CLuaObj*)>& isRegistered)
{
	bool matched = false;
	for (const CSEThrow& event : m_vecThrows)
	{
		for (CSEListener& listener : m_vecListeners)
		{
			if (listener.kind != event.kind || listener.index != event.index || listener.name != event.name
				|| listener.value != event.value)
				continue;
			matched = true;
			// An earlier event of this batch has already woken this waiter.
			if (!listener.pObj)
				continue;
			if (isRegistered && isRegistered(listener.pObj))
				listener.pObj->m_nStatus = CLuaObj::ST_READY;
			// Clearing the pointer instead of erasing the entry keeps the running loops valid;
			// compact removes it afterwards.
			listener.pObj = nullptr;
			release(event.kind, event.index);
		}
	}
	if (matched)
	{
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "CObjectEventListener:: Remove script object from Listener's array ");
		compact();
	}
	// Events last for one Update, matched or not.
	m_vecThrows.clear();
}

void CObjectEventListener::RemoveListener(const CLuaObj* obj)
{
	bool found = false;
	for (CSEListener& listener : m_vecListeners)
	{
		// Without the null test, a null obj would match cleared entries and release their counts
		// twice.
		if (!obj || listener.pObj != obj)
			continue;
		listener.pObj = nullptr;
		release(listener.kind, listener.index);
		found = true;
	}
	if (found)
		compact();
}

void CObjectEventListener::CleanUp()
{
	m_vecListeners.clear();
	m_vecThrows.clear();
	for (std::map<u32, u32>& waiting : m_mapWaiting)
		waiting.clear();
}
