#ifndef KV_APP_STATE_CBASEOBJECTINDEX_H
#define KV_APP_STATE_CBASEOBJECTINDEX_H

#include <map>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/data/IScriptObjects.h"
#include "game/world/IGameObjectIndex.h"

class IGameBase;

//! The game-object index: every game object by its index and, when registered, by name.
//! Position 0 of the object vector holds a null entry, so no object has the index 0. Made
//! on first use, it registers itself as the index the objects enter and the scripts search.
class CBaseObjectIndex : public IGameObjectIndex, public IScriptObjects
{
public:
	static CBaseObjectIndex* GetInstance();

	//! The object registered under the name, or null.
	IGameBase* GetBaseObject(const char* name) const;
	//! The object of that index, or null.
	IGameBase* GetBaseObject(pelune::u32 index) const;

	//! Forgets every object (a level is cleared); the null entry goes back to position 0.
	void Clear();

	pelune::u32 AddObject(IGameBase* object) override;
	void AddName(const std::string& name, IGameBase* object) override;
	void RemoveObject(pelune::u32 index, const IGameBase* object) override;
	void RemoveName(const std::string& name, const IGameBase* object) override;

	IGameBase* FindObject(const char* name) const override { return GetBaseObject(name); }
	IGameBase* FindObject(pelune::u32 index) const override { return GetBaseObject(index); }
	bool IsCharacter(const IGameBase* object) const override;
	pelune::u32 GetObjectIndex(const IGameBase* object) const override;

	std::vector<IGameBase*> m_vecObjects;
	std::map<std::string, IGameBase*> m_mapObjects;

private:
	CBaseObjectIndex();
	~CBaseObjectIndex() override;
	CBaseObjectIndex(const CBaseObjectIndex&) = delete;
	CBaseObjectIndex& operator=(const CBaseObjectIndex&) = delete;
};

#endif
