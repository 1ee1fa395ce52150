#ifndef KV_GAME_DATA_CSCRIPTMANAGER_H
#define KV_GAME_DATA_CSCRIPTMANAGER_H

#include <cstdarg>
#include <map>
#include <stack>
#include <string>
#include <vector>

#include "core/ILogger.h"
#include "core/Types.h"

struct lua_State;
class CLuaObj;

//! The game's single Lua host: runs chunks and functions directly or as coroutines that
//! wait through the "KV" wait functions, and steps the waiting coroutines every frame.
class CScriptManager
{
public:
	static CScriptManager* GetInstance();
	~CScriptManager();

	//! Opens a fresh state with the base, table, string and math libraries and "KV".
	bool Create(const char* root);
	//! Runs a script file (data file first, then "script.pack"); the handle or 0.
	pelune::u32 CallFile(const char* name, bool asCoroutine);
	pelune::u32 CallString(const char* text, const char* file, bool asCoroutine, char* adopt);
	pelune::u32 CallFunction(const char* name, bool asCoroutine, int argCount);
	//! Formats: "d" double, "i" int, "s" string, ending at its end or at ">".
	pelune::u32 CallFunction_va(const char* name, bool asCoroutine, const char* format, ...);
	float CallFunction_Return_va(const char* name, bool unused, const char* format, ...);
	//! Runs a file or a chunk directly on the main state, reporting errors.
	void RegisterModule(const char* name);
	void RegisterString(const char* text, const char* name);
	static const char* RegisterLuaLib(const char* name) { return name; }
	//! Opens a library on a Lua state.
	typedef void (*LibraryOpener)(lua_State* L);
	//! The battle script library registers its opener here (null: none).
	static void SetBattleLibrary(LibraryOpener open) { s_pfnBattleLibrary = open; }
	//! The tutorial script library "TT" registers its opener here (null: none); Create opens
	//! it after "KV".
	static void SetTutorialLibrary(LibraryOpener open) { s_pfnTutorialLibrary = open; }
	//! Opens the battle script library "BL" on the host's state; nothing without a state or
	//! a registered library.
	void BattleInit();
	CLuaObj* CallSubRoutineString(CLuaObj* parent, const char* text);
	void Update(pelune::u32 elapsed);
	void StopScript(pelune::u32 handle);
	//! The cut-scene skip: every running coroutine that waits for time or for an event other
	//! than a battle's end becomes runnable at once and loses its listeners. Coroutines left
	//! for good (still marked running), parents waiting on a sub-routine and battle waits keep
	//! waiting. The number released.
	unsigned ReleaseWaits();
	void ReFreshState();
	void CleanUp();
	CLuaObj* getChild(lua_State* thread) const;
	bool getChild(const CLuaObj* obj) const;

	lua_State* GetState() const { return m_pLuaState; }
	std::size_t GetRunningCount() const { return m_mapRunning.size(); }

	bool m_bHoldNew;
	CLuaObj* m_pCurrent;

private:
	CScriptManager();
	CScriptManager(const CScriptManager&) = delete;
	CScriptManager& operator=(const CScriptManager&) = delete;

	void runStartupScripts();
	int initObject(CLuaObj* obj);
	int resumeScript(CLuaObj* obj, int argCount);
	void postResume(CLuaObj* obj, int result);
	void drainPending(std::vector<CLuaObj*>* setAside);
	void registerObj(CLuaObj* obj);
	void destroyObj(CLuaObj* obj);
	void formatError(lua_State* thread);
	void outputError(const char* file, const char* text, pelune::ELOG_LEVEL level = pelune::ELL_ERROR);
	void reportCall(const char* file, const char* what);
	pelune::u32 callVa(const char* name, bool asCoroutine, bool wantResult, float* result, const char* format,
		va_list args);

	lua_State* m_pLuaState;
	std::string m_strRoot;
	std::map<pelune::u32, CLuaObj*> m_mapRunning;
	std::map<pelune::u32, CLuaObj*> m_mapSubRoutines;
	std::stack<CLuaObj*> m_stackPending;
	pelune::u32 m_uNextHandle;
	char m_szLastError[256];

	static inline LibraryOpener s_pfnBattleLibrary = nullptr;
	static inline LibraryOpener s_pfnTutorialLibrary = nullptr;
};

#endif
