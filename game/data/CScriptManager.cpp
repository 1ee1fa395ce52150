/*
 * Runs Lua text and functions either directly on the main state or as coroutines, each with its
 * own CLuaObj record. Create must come first, since the calls return at once without a Lua state.
 * A new coroutine passes through initObject, registerObj, resumeScript and postResume; if it
 * yields, Update resumes it once its wait is over. Subroutines wait on m_stackPending and run when
 * their parent yields. Update also deletes finished records and finally lets the event listener
 * mark waiting coroutines ready for the next update.
 */
#include "game/data/CScriptManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/io/CFile.h"
#include "game/data/CLuaObj.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/DataFiles.h"
#include "game/data/KResource.h"
#include "game/data/LuaGlue.h"
#include "game/data/VariableRes.h"
#include "core/os.h"

using pelune::u32;
using pelune::u8;

namespace
{

const char* const ScriptPack = "script.pack";

//! Reads a whole data file in blocks; undoes the header change of engine files.
bool readDataFile(const char* name, std::vector<char>& text)
{
	pelune::io::CFilePtr file = KResource::openDataFile(name);
	if (!file || !file->getStream())
		return false;
	FILE* stream = file->getStream();
	char block[4096];
	std::size_t got;
	while ((got = std::fread(block, 1, sizeof(block), stream)) > 0)
		text.insert(text.end(), block, block + got);
	if (DataFiles::UsesEngineFileSystem())
		KResource::ReInterpretBuffer(reinterpret_cast<u8*>(text.data()), 0, text.size());
	// An empty file counts as read, so CallFile tests the length as well.
	return true;
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name)
{
	// Lua 5.1 expects a library opener to be called as a Lua function with the library name as its
	// argument.
	lua_pushcfunction(L, open);
	lua_pushstring(L, name);
	lua_call(L, 1, 0);
}

} // namespace

CScriptManager* CScriptManager::GetInstance()
{
	static CScriptManager manager;
	return &manager;
}

CScriptManager::CScriptManager()
	: m_bHoldNew(false), m_pCurrent(nullptr), m_pLuaState(nullptr), m_uNextHandle(0), m_szLastError()
{
}

CScriptManager::~CScriptManager()
{
	CleanUp();
	while (!m_stackPending.empty())
		m_stackPending.pop();
	m_mapSubRoutines.clear();
}

bool CScriptManager::Create(const char* root)
{
	m_strRoot = root ? root : "";
	// A second Create deletes the running coroutines and closes the old state before it makes a
	// new one.
	if (m_pLuaState)
		CleanUp();
	m_pLuaState = luaL_newstate();
	if (!m_pLuaState)
	{
		pelune::os::Printer::logf(pelune::ELL_ERROR, "Error : cannot create the Lua state ");
		return false;
	}
	// luaL_newstate opens no library itself, so the standard ones that scripts need are opened
	// here one by one.
	openLibrary(m_pLuaState, luaopen_base, "");
	openLibrary(m_pLuaState, luaopen_table, LUA_TABLIBNAME);
	openLibrary(m_pLuaState, luaopen_string, LUA_STRLIBNAME);
	openLibrary(m_pLuaState, luaopen_math, LUA_MATHLIBNAME);
	LuaGlue::Open(m_pLuaState);
	if (s_pfnTutorialLibrary)
		s_pfnTutorialLibrary(m_pLuaState);
	lua_settop(m_pLuaState, 0);
	runStartupScripts();
	return true;
}

void CScriptManager::BattleInit()
{
	if (!m_pLuaState || !s_pfnBattleLibrary)
		return;
	// The battle library may leave values on the stack; restoring the top removes them.
	const int top = lua_gettop(m_pLuaState);
	s_pfnBattleLibrary(m_pLuaState);
	lua_settop(m_pLuaState, top);
}

void CScriptManager::runStartupScripts()
{
	// Each file runs to its end on the main state before the next starts. A file that fails is
	// logged and the rest still run.
	CallFile("data/script/scriptinit.lua", false);
	CallFile("data/script/questdefine.lua", false);
	const bool low = VariableRes::s_DeviceCapability == 0;
	// The null file name leaves out the error heading, but outputError still appends the last
	// stored error text to these banner lines.
	outputError(nullptr, std::string(low ? 74 : 75, low ? '#' : '$').c_str(), pelune::ELL_INFORMATION);
	outputError(nullptr, std::string(75, low ? '#' : '$').c_str(), pelune::ELL_INFORMATION);
	CallFile(low ? "data/script/resourcedic_low.lua" : "data/script/resourcedic.lua", false);
	static const char* const Rest[] = {"data/script/TEXT_VALUE.lua", "data/script/battlescript/char_info.lua",
		"data/script/battlescript/skill_info.lua", "data/script/FunctionMacro.lua",
		"data/script/QuestDescription.lua", "data/script/ZaveraRaceInfo.lua", "data/script/TrophyDefine.lua"};
	for (const char* name : Rest)
		CallFile(name, false);
}

void CScriptManager::RegisterModule(const char* name)
{
	std::vector<char> text;
	if (!name || !readDataFile(name, text))
	{
		pelune::os::Printer::logf(pelune::ELL_ERROR, "Error : File open faile : %s ", name ? name : "");
		return;
	}
	// RegisterString measures the text with strlen and needs the terminator.
	text.push_back('\0');
	RegisterString(text.data(), name);
}

void CScriptManager::RegisterString(const char* text, const char* name)
{
	if (!m_pLuaState || !text)
		return;
	const int top = lua_gettop(m_pLuaState);
	// Loading only compiles the text and leaves it as a function on the stack, which lua_pcall
	// then runs. A failure of either leaves one message there for formatError to take.
	if (luaL_loadbuffer(m_pLuaState, text, std::strlen(text), nullptr) != 0)
	{
		formatError(m_pLuaState);
		outputError(nullptr, "Runtime Error luaL_loadbuffer()");
	}
	else if (lua_pcall(m_pLuaState, 0, 0, 0) != 0)
	{
		formatError(m_pLuaState);
		reportCall(nullptr, name ? name : text);
	}
	lua_settop(m_pLuaState, top);
}

// Looks for a loose data file first and falls back to the script pack when that is absent or
// empty. The result is a coroutine handle, or 0.
u32 CScriptManager::CallFile(const char* name, bool asCoroutine)
{
	if (!name)
		return 0;
	std::vector<char> text;
	char* buffer = nullptr;
	if (readDataFile(name, text) && !text.empty())
	{
		buffer = new char[text.size() + 1];
		std::memcpy(buffer, text.data(), text.size());
		buffer[text.size()] = '\0';
	}
	else
	{
		u32 length = 0;
		buffer = KResource::getResource(ScriptPack, name, length);
		if (buffer && length > 0)
			buffer[length - 1] = '\0';
	}
	if (!buffer || buffer[0] == '\0')
	{
		pelune::os::Printer::logf(pelune::ELL_ERROR, "Error : File open faile : %s ", name);
		delete[] buffer;
		return 0;
	}
	// The buffer now belongs to CallString, which keeps it in the record or frees it. On the
	// direct path below it stays ours and is deleted after the call.
	if (asCoroutine)
		return CallString(nullptr, name, true, buffer);
	const u32 result = CallString(buffer, name, false, nullptr);
	delete[] buffer;
	return result;
}

// Copies text, or takes over adopt when text is null and a coroutine is wanted. A return of 0 can
// mean rejected, failed, run directly, or finished on the first resume; handles count up from 1.
u32 CScriptManager::CallString(const char* text, const char* file, bool asCoroutine, char* adopt)
{
	const char* chunk = text ? text : adopt;
	if (!m_pLuaState || !chunk || std::strlen(chunk) < 2)
	{
		// CallFile has given this buffer up, so a rejected chunk has to be freed here.
		if (!text)
			delete[] adopt;
		return 0;
	}
	const int top = lua_gettop(m_pLuaState);
	u32 result = 0;
	if (asCoroutine)
	{
		CLuaObj* obj = new CLuaObj;
		if (file)
			obj->m_strFile = file;
		if (text)
		{
			// The record's destructor deletes its text, so it needs a heap copy of its own.
			obj->m_pSource = new char[std::strlen(text) + 1];
			std::strcpy(obj->m_pSource, text);
			delete[] adopt;
		}
		else
			obj->m_pSource = adopt;
		// initObject assigns the handle under which registerObj files the record, so it goes
		// first.
		initObject(obj);
		registerObj(obj);
		// While new scripts are held, Update does nothing either; the first resume comes from the
		// first Update after the hold ends.
		if (m_bHoldNew)
		{
			obj->m_nStatus = CLuaObj::ST_READY;
			result = obj->m_uHandle;
		}
		else
		{
			const u32 handle = obj->m_uHandle;
			const int r = resumeScript(obj, 0);
			postResume(obj, r);
			// Only the first resume counts. If postResume has already run the coroutine to its
			// end, the handle is still returned, and the record stays until an Update deletes it.
			result = r == LUA_YIELD ? handle : 0;
		}
	}
	else
	{
		// Code run this way cannot yield: Lua 5.1 raises an error for a yield outside a coroutine.
		// A script that waits needs the coroutine path.
		int status = luaL_loadbuffer(m_pLuaState, chunk, std::strlen(chunk), nullptr);
		if (status == 0)
			status = lua_pcall(m_pLuaState, 0, 0, 0);
		if (status != 0)
		{
			formatError(m_pLuaState);
			reportCall(nullptr, chunk);
		}
	}
	lua_settop(m_pLuaState, top);
	return result;
}

u32 CScriptManager::CallFunction(const char* name, bool asCoroutine, int argCount)
{
	if (!m_pLuaState || !name || std::strlen(name) < 2)
		return 0;
	const int top = lua_gettop(m_pLuaState);
	u32 result = 0;
	if (asCoroutine)
	{
		CLuaObj* obj = new CLuaObj;
		// A name of two or more characters makes initObject look up a global function instead of
		// compiling text.
		obj->m_strFunction = name;
		initObject(obj);
		registerObj(obj);
		const u32 handle = obj->m_uHandle;
		const int r = resumeScript(obj, 0);
		postResume(obj, r);
		result = r == LUA_YIELD ? handle : 0;
	}
	else
	{
		lua_getglobal(m_pLuaState, name);
		if (lua_pcall(m_pLuaState, argCount, 0, 0) != 0)
		{
			formatError(m_pLuaState);
			reportCall(nullptr, name);
		}
	}
	lua_settop(m_pLuaState, top);
	return result;
}

// Shared body of both variadic calls. In format, d takes a double, i an int and s a C string;
// other letters are skipped and '>' ends the list. The format "ids" thus reads an int, a double
// and a string and passes 3 arguments. The caller's types must match, as va_arg cannot check them.
u32 CScriptManager::callVa(const char* name, bool asCoroutine, bool wantResult, float* result, const char* format,
	va_list args)
{
	if (!m_pLuaState || !name)
		return 0;
	const int top = lua_gettop(m_pLuaState);
	CLuaObj* obj = nullptr;
	lua_State* L = m_pLuaState;
	if (asCoroutine)
	{
		obj = new CLuaObj;
		obj->m_strFunction = name;
		initObject(obj);
		registerObj(obj);
		// The arguments must lie on the coroutine's own stack, above the function that initObject
		// pushed there.
		L = obj->m_pThread;
	}
	else
		lua_getglobal(L, name);
	int count = 0;
	for (const char* f = format ? format : ""; *f && *f != '>'; ++f)
	{
		if (*f == 'd')
			lua_pushnumber(L, static_cast<lua_Number>(va_arg(args, double)));
		else if (*f == 'i')
			lua_pushnumber(L, static_cast<lua_Number>(va_arg(args, int)));
		else if (*f == 's')
			lua_pushstring(L, va_arg(args, const char*));
		else
			continue;
		++count;
		luaL_checkstack(L, 1, "too many arguments");
	}
	u32 handle = 0;
	if (obj)
	{
		const u32 h = obj->m_uHandle;
		const int r = resumeScript(obj, count);
		postResume(obj, r);
		handle = r == LUA_YIELD ? h : 0;
	}
	else if (lua_pcall(L, count, wantResult ? 1 : 0, 0) != 0)
	{
		formatError(L);
		reportCall(nullptr, name);
	}
	else if (wantResult && result)
		*result = static_cast<float>(lua_tonumber(L, -1));
	lua_settop(m_pLuaState, top);
	return handle;
}

u32 CScriptManager::CallFunction_va(const char* name, bool asCoroutine, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const u32 handle = callVa(name, asCoroutine, false, nullptr, format, args);
	va_end(args);
	return handle;
}

float CScriptManager::CallFunction_Return_va(const char* name, bool, const char* format, ...)
{
	// Stays 0 when the call fails. A result that Lua cannot convert to a number also reads as 0.
	float result = 0.0f;
	va_list args;
	va_start(args, format);
	// The coroutine flag is ignored, because the result has to be there when the call returns.
	callVa(name, false, true, &result, format, args);
	va_end(args);
	return result;
}

// Only queues the work; nothing runs until the parent yields and drainPending empties the stack.
// The child has no thread yet, and its handle is 0 until then.
CLuaObj* CScriptManager::CallSubRoutineString(CLuaObj* parent, const char* text)
{
	if (!parent || !text)
		return nullptr;
	parent->m_nStatus = CLuaObj::ST_WAIT_SUBROUTINE;
	parent->m_nWaitKind = CLuaObj::WK_SUBROUTINE;
	// The parent goes in below the child, so the child is popped and run first.
	m_stackPending.push(parent);
	CLuaObj* child = new CLuaObj;
	child->m_pSource = new char[std::strlen(text) + 1];
	std::strcpy(child->m_pSource, text);
	child->m_nStatus = CLuaObj::ST_NOT_LOADED;
	m_stackPending.push(child);
	return child;
}

int CScriptManager::initObject(CLuaObj* obj)
{
	obj->m_pThread = lua_newthread(m_pLuaState);
	// luaL_ref pops the thread off the main stack and anchors it in the registry; without that
	// reference Lua could collect it between two resumes.
	obj->m_nRef = luaL_ref(m_pLuaState, LUA_REGISTRYINDEX);
	obj->m_uHandle = ++m_uNextHandle;
	if (obj->m_strFunction.size() >= 2)
	{
		// The function stays on the thread's stack for the first lua_resume. An unknown name
		// pushes nil, which shows up as an error only on that resume.
		lua_getglobal(obj->m_pThread, obj->m_strFunction.c_str());
		return 0;
	}
	if (!obj->m_pSource)
		return 0;
	const int status = luaL_loadbuffer(obj->m_pThread, obj->m_pSource, std::strlen(obj->m_pSource), nullptr);
	if (status != 0)
	{
		formatError(obj->m_pThread);
		outputError(obj->m_strFile.c_str(), "Runtime Error InitObject()");
	}
	return status;
}

int CScriptManager::resumeScript(CLuaObj* obj, int argCount)
{
	// Set before the run, so that a wait status set during it, as CallSubRoutineString does, is
	// still there after the yield.
	obj->m_nStatus = CLuaObj::ST_RUNNING;
	m_pCurrent = obj;
	const int result = lua_resume(obj->m_pThread, argCount);
	// 0 means finished and LUA_YIELD is 1; Lua's error codes lie above it.
	if (result > LUA_YIELD)
	{
		formatError(obj->m_pThread);
		reportCall(obj->m_strFile.c_str(), obj->m_strFunction.c_str());
	}
	m_pCurrent = nullptr;
	return result;
}

void CScriptManager::registerObj(CLuaObj* obj)
{
	m_mapRunning[obj->m_uHandle] = obj;
}

// A finished record is only marked here, and a later Update deletes it. A parent that yielded for
// a subroutine gets its pending stack run at once.
void CScriptManager::postResume(CLuaObj* obj, int result)
{
	if (result != LUA_YIELD)
		obj->m_nStatus = CLuaObj::ST_FINISHED;
	else if (obj->m_nStatus == CLuaObj::ST_WAIT_SUBROUTINE)
		drainPending(nullptr);
}

// Runs the pending stack until it is empty. During Update, coroutines that yield go to setAside:
// handles count up, so a record registered at once would land ahead of Update's iterator and be
// visited in the same pass.
void CScriptManager::drainPending(std::vector<CLuaObj*>* setAside)
{
	while (!m_stackPending.empty())
	{
		CLuaObj* obj = m_stackPending.top();
		m_stackPending.pop();
		if (obj->m_nStatus == CLuaObj::ST_NOT_LOADED)
		{
			initObject(obj);
			// Lets getChild find the record by its thread during its first run.
			m_mapSubRoutines[obj->m_uHandle] = obj;
		}
		const int r = resumeScript(obj, 0);
		// One record can come up twice in a drain. A child that starts its own subroutine yields,
		// is kept, and is popped again after the grandchild. Without the search in setAside it
		// would be listed twice, or deleted while still listed.
		const bool registered = m_mapRunning.count(obj->m_uHandle) != 0
			|| (setAside && std::find(setAside->begin(), setAside->end(), obj) != setAside->end());
		if (registered)
		{
			if (r != LUA_YIELD)
				obj->m_nStatus = CLuaObj::ST_FINISHED;
		}
		else if (r == LUA_YIELD)
		{
			if (setAside)
				setAside->push_back(obj);
			else
				registerObj(obj);
		}
		else
		{
			// It ended before any map or list of yielded coroutines took it, so nothing else would
			// delete it. The listener has to drop its pointer first.
			CObjectEventListener::GetInstance()->RemoveListener(obj);
			destroyObj(obj);
		}
	}
}

// Every way out of a record passes here, so no map keeps a pointer to a freed one.
void CScriptManager::destroyObj(CLuaObj* obj)
{
	// Only the subroutine map is handled here; callers remove the m_mapRunning entry themselves.
	const std::map<u32, CLuaObj*>::iterator sub = m_mapSubRoutines.find(obj->m_uHandle);
	if (sub != m_mapSubRoutines.end() && sub->second == obj)
		m_mapSubRoutines.erase(sub);
	// Dropping the registry reference lets Lua collect the thread.
	if (m_pLuaState && obj->m_nRef != LUA_NOREF)
		luaL_unref(m_pLuaState, LUA_REGISTRYINDEX, obj->m_nRef);
	if (m_pCurrent == obj)
		m_pCurrent = nullptr;
	delete obj;
}

// Gives each ready coroutine one resume and advances the timers. Deletions and new registrations
// wait until the loop is over.
void CScriptManager::Update(u32 elapsed)
{
	if (!m_pLuaState || m_bHoldNew)
		return;
	const int top = lua_gettop(m_pLuaState);
	std::vector<CLuaObj*> finished;
	std::vector<CLuaObj*> setAside;
	for (std::map<u32, CLuaObj*>::iterator it = m_mapRunning.begin(); it != m_mapRunning.end(); ++it)
	{
		lua_settop(m_pLuaState, top);
		CLuaObj* obj = it->second;
		if (obj->m_nStatus == CLuaObj::ST_READY)
		{
			const int r = resumeScript(obj, 0);
			if (r != LUA_YIELD)
				finished.push_back(obj);
			else if (obj->m_nStatus == CLuaObj::ST_WAIT_SUBROUTINE)
				drainPending(&setAside);
		}
		else if (obj->m_nStatus == CLuaObj::ST_WAIT_TIME)
		{
			// The coroutine turns ready here but resumes on the next Update. A wait of 100 with
			// steps of 40, counted from 0, reaches 120 on the third update and runs on the fourth.
			obj->m_nElapsed += elapsed;
			if (obj->m_nElapsed >= obj->m_nWaitTime)
				obj->m_nStatus = CLuaObj::ST_READY;
		}
		else if (obj->m_nStatus == CLuaObj::ST_FINISHED)
			finished.push_back(obj);
	}
	for (CLuaObj* obj : finished)
	{
		// The handle is read now because the record is gone after destroyObj.
		const u32 handle = obj->m_uHandle;
		CObjectEventListener::GetInstance()->RemoveListener(obj);
		destroyObj(obj);
		m_mapRunning.erase(handle);
	}
	m_mapSubRoutines.clear();
	// Must come before the listener's Update, which asks getChild about m_mapRunning alone; a
	// waiter not yet registered would be dropped without waking.
	for (CLuaObj* obj : setAside)
		registerObj(obj);
	lua_settop(m_pLuaState, top);
	CObjectEventListener::GetInstance()->Update([this](const CLuaObj* obj) { return getChild(obj); });
}

// An unknown handle is ignored. A subroutine that yielded outside Update sits in both maps under
// one handle: the erase below removes one entry and destroyObj the other.
void CScriptManager::StopScript(u32 handle)
{
	std::map<u32, CLuaObj*>* map = &m_mapRunning;
	std::map<u32, CLuaObj*>::iterator it = map->find(handle);
	if (it == map->end())
	{
		map = &m_mapSubRoutines;
		it = map->find(handle);
		if (it == map->end())
			return;
	}
	CLuaObj* obj = it->second;
	map->erase(it);
	const std::map<u32, CLuaObj*>::iterator running = m_mapRunning.find(handle);
	if (running != m_mapRunning.end() && running->second == obj)
		m_mapRunning.erase(running);
	CObjectEventListener::GetInstance()->RemoveListener(obj);
	destroyObj(obj);
}

// Ends time and event waits early and returns how many. Battle waits and parents waiting for a
// subroutine keep waiting; released coroutines run on the next Update.
unsigned CScriptManager::ReleaseWaits()
{
	unsigned released = 0;
	for (std::map<u32, CLuaObj*>::value_type& entry : m_mapRunning)
	{
		CLuaObj* obj = entry.second;
		const bool waiting = obj->m_nStatus == CLuaObj::ST_WAIT_TIME
			|| (obj->m_nStatus == CLuaObj::ST_WAIT_EVENT && obj->m_nWaitKind != CLuaObj::WK_NONE);
		if (!waiting || obj->m_nWaitKind == CLuaObj::WK_BATTLE)
			continue;
		// A listener left behind would wake the coroutine again at a later, unrelated event.
		CObjectEventListener::GetInstance()->RemoveListener(obj);
		obj->m_nStatus = CLuaObj::ST_READY;
		obj->m_nWaitKind = CLuaObj::WK_NONE;
		++released;
	}
	return released;
}

// Drops the running coroutines but keeps the Lua state with its globals. The full collection then
// frees the threads that lost their registry reference.
void CScriptManager::ReFreshState()
{
	for (std::map<u32, CLuaObj*>::value_type& entry : m_mapRunning)
		destroyObj(entry.second);
	m_mapRunning.clear();
	if (!m_pLuaState)
		return;
	lua_settop(m_pLuaState, 0);
	lua_gc(m_pLuaState, LUA_GCCOLLECT, 0);
}

void CScriptManager::CleanUp()
{
	// Records go before lua_close, since destroyObj still needs the open state to release their
	// references.
	for (std::map<u32, CLuaObj*>::value_type& entry : m_mapRunning)
		destroyObj(entry.second);
	m_mapRunning.clear();
	if (!m_pLuaState)
		return;
	lua_settop(m_pLuaState, 0);
	lua_close(m_pLuaState);
	m_pLuaState = nullptr;
}

// Returns null for the main state, because records only hold threads made by lua_newthread.
CLuaObj* CScriptManager::getChild(lua_State* thread) const
{
	for (const std::map<u32, CLuaObj*>* map : {&m_mapRunning, &m_mapSubRoutines})
		for (const std::map<u32, CLuaObj*>::value_type& entry : *map)
			if (entry.second->m_pThread == thread)
				return entry.second;
	return nullptr;
}

// Compares addresses and does not read obj. Subroutines not yet in m_mapRunning count as absent.
bool CScriptManager::getChild(const CLuaObj* obj) const
{
	for (const std::map<u32, CLuaObj*>::value_type& entry : m_mapRunning)
		if (entry.second == obj)
			return true;
	return false;
}

// Expects the error value on top of the thread's stack and removes it. A value that is neither
// string nor number, such as a table, gets the fixed text.
void CScriptManager::formatError(lua_State* thread)
{
	const char* text = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "(error with no message)";
	// Copied before the pop, as Lua guarantees the string only while its value is on the stack.
	std::snprintf(m_szLastError, sizeof(m_szLastError), "%s", text);
	lua_pop(thread, 1);
}

void CScriptManager::outputError(const char* file, const char* text, pelune::ELOG_LEVEL level)
{
	if (file)
		pelune::os::Printer::logf(level, "Script syntex error !! [ %s ]", file);
	pelune::os::Printer::logf(level, "%s ----> %s ", text, m_szLastError);
}

void CScriptManager::reportCall(const char* file, const char* what)
{
	char line[320];
	// The number is Lua's memory use in kilobytes. CallString passes whole chunks as what, so the
	// text is cut at 199 characters to fit the line.
	std::snprintf(line, sizeof(line), "Error (Call function)[%d]:-->[%.199s]",
		m_pLuaState ? lua_gc(m_pLuaState, LUA_GCCOUNT, 0) : 0, what ? what : "");
	outputError(file, line);
}
