#ifndef KV_GAME_FIGHTER_CFLYINGOBJECTMANAGER_H
#define KV_GAME_FIGHTER_CFLYINGOBJECTMANAGER_H

#include <vector>

#include "core/vector3d.h"
#include "game/fighter/CFlyingObject.h"
#include "game/rpg/SSKILL_USE.h"

class IAppBase;

//! The projectiles of one caster, in order of creation. A finished bolt or thrown object
//! makes way for an explosion at its target.
class CFlyingObjectManager
{
public:
	CFlyingObjectManager();
	//! Destroys what UnInit left.
	~CFlyingObjectManager();

	void Init(IAppBase* app);
	//! One projectile per target of use (a cast effect: the first target only); 0 when a
	//! projectile other than a cast effect gets no effect model, else 1.
	int AddFlyingObject(const GameCommon::SSKILL_USE& use, OBJ_STATE kind, unsigned short hitCount, float speed,
		unsigned short animation, short loops, const char* effectFile, const char* castBone);
	//! One projectile aimed at a point; 0 when it gets no effect model.
	int AddFlyingObject(const GameCommon::SSKILL_USE& use, OBJ_STATE kind, unsigned short hitCount,
		const pelune::core::vector3df& target, float speed, unsigned short animation, short loops,
		const char* effectFile, const char* castBone);
	void Update(unsigned int ms);
	void UnInit();

	//! Takes ownership of a projectile that was set up elsewhere.
	void Append(CFlyingObject* object) { m_List.push_back(object); }
	const std::vector<CFlyingObject*>& GetList() const { return m_List; }

private:
	CFlyingObjectManager(const CFlyingObjectManager&) = delete;
	CFlyingObjectManager& operator=(const CFlyingObjectManager&) = delete;

	void explode(const CFlyingObject& finished);

	std::vector<CFlyingObject*> m_List;
	IAppBase* m_pApp;
};

#endif
