#ifndef KV_GAME_ACTORS_CEFFECTMANAGER_H
#define KV_GAME_ACTORS_CEFFECTMANAGER_H

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/vector3d.h"
#include "game/data/Singleton.h"

class CEffect;
class IAppBase;
class IGameBase;

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene
} // namespace pelune

//! The pool of named effects: an effect file is loaded once per simultaneous use, idle
//! instances wait in a pool per file name (the last returned first), playing ones are advanced
//! every frame, and effects can follow a game object or one of its model's nodes. The manager
//! holds one reference to every effect it made; callers that keep an effect across frames hold
//! their own (CEffectRef).
class CEffectManager : public Singleton<CEffectManager>
{
public:
	struct _EFFECT_BIND_INFO
	{
		CEffect* pEffect;
		pelune::u32 uObjectIndex;
		pelune::core::vector3df vOffset;
		std::string strBone;
	};

	void Init(IAppBase* app) { m_pApp = app; }
	IAppBase* GetApp() const { return m_pApp; }
	//! The effect playing, or null when the file cannot be loaded.
	CEffect* PlayEffect(const char* file, pelune::scene::ISceneNode* parent, IGameBase* character, int loopCount,
	                    bool restart, const char* bone);
	CEffect* GetNewEffect(const char* file);
	void PushPlaying(CEffect* effect) { m_setPlaying.insert(effect); }
	void PushRest(CEffect* effect);
	//! Hides the effect and returns it to its pool.
	void DropEffect(CEffect* effect);
	void UnBindEffect(CEffect* effect) { m_mapBind.erase(effect); }
	void AdjustEffectBind(CEffect* effect, pelune::u32 objectIndex, const pelune::core::vector3df& offset);
	void SetVisible_AllBind(bool visible);
	CEffect* GetExistEffect(pelune::u32 index) const;
	static void DefaultLoopCallback(CEffect* effect, int n)
	{
		(void)effect;
		(void)n;
	}
	void Update(int dt);
	//! Empties every list; effects that nobody else holds are destroyed.
	void ReleaseAll();
	void Destroy() { ReleaseAll(); }

	bool IsPlaying(const CEffect* effect) const { return m_setPlaying.count(const_cast<CEffect*>(effect)) != 0; }
	bool IsBound(const CEffect* effect) const { return m_mapBind.count(const_cast<CEffect*>(effect)) != 0; }
	//! Idle effects of a file name, the next one to be played first.
	const std::list<CEffect*>* GetPool(const std::string& name) const;
	pelune::u32 GetEffectCount() const { return static_cast<pelune::u32>(m_vecEffect.size()); }

protected:
	friend class Singleton<CEffectManager>;
	CEffectManager() : m_pApp(nullptr) {}
	~CEffectManager() override { ReleaseAll(); }

private:
	//! Places a bound effect; false when its object is gone.
	bool followBinding(const _EFFECT_BIND_INFO& bind);

	std::set<CEffect*> m_setPlaying;
	std::map<std::string, std::list<CEffect*> > m_mapRest;
	std::list<CEffect*> m_listAll;
	std::map<CEffect*, _EFFECT_BIND_INFO> m_mapBind;
	std::vector<CEffect*> m_vecEffect;
	IAppBase* m_pApp;
};

#endif
