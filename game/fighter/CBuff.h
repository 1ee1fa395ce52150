#ifndef KV_GAME_FIGHTER_CBUFF_H
#define KV_GAME_FIGHTER_CBUFF_H

#include <string>

#include "core/position2d.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectRef.h"
#include "game/rpg/SBuffInfo.h"
#include "game/rpg/SCharStat.h"

class CCharacterLogic;
class IAppBase;
class IBattleUI;

//! A timed change on one fighter (its bearer): stats, resistances, an ailment, a cure, a
//! revival or a damage tick, shown by an effect model on the bearer's head. Construction
//! runs the start actions, destruction (by the buff manager only) the end actions.
class CBuff : public CEffect
{
public:
	//! No effect model or root effect.
	static const char* const NoEffect;
	static const char* const HeadBoneName;

	CBuff(IAppBase* app, int skillId, int casterIndex, int bearerIndex, SBuffInfo info, const char* eventName);
	~CBuff() override;

	//! Counts down a buff without a model; places a model on the bearer's head and plays it.
	void Update(int ms);
	void OnLoop() override;
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! value, or statistic × value / 100 truncated toward zero when the buff is a percentage.
	int GetBuffValue(float statistic) const;
	//! The same for any buff record.
	static int GetBuffValue(const SBuffInfo& info, float statistic);

	//! The ailment name of 43 to 48, else null.
	static const char* GetAilmentName(int buffIndex);
	//! The delta that the start of a buff puts into the stat lists, from the bearer's current
	//! block; direct changes to the fighter are not part of it. randomValue picks the element
	//! that the elemental ward leaves out.
	static GameCommon::SCharStat BuildStartDelta(const SBuffInfo& info, const GameCommon::SCharStat& stat,
		unsigned randomValue);
	//! The battle HUD while the battle interface of the fighter's battle is up, else null.
	static IBattleUI* GetBattleUI(const CCharacterLogic* fighter);
	//! Screen pixels of a world position seen by the active camera.
	static pelune::core::position2d<pelune::s32> ToScreen(IAppBase* app, const pelune::core::vector3df& position);
	//! The manager destroys the buffs it still holds at its own end without their end actions.
	void Detach() { m_bDetached = true; }

	int GetBuffIndex() const { return m_Info.Kind; }
	const SBuffInfo& GetInfo() const { return m_Info; }
	bool HasModel() const { return m_strEffectName != NoEffect && GetMeshNode() != nullptr; }
	CEffect* GetRootEffect() const { return m_RootEffect.get(); }
	CCharacterLogic* GetBearer() const;
	CCharacterLogic* GetCaster() const;

	IAppBase* m_pApp;
	int m_nSkillId;
	int m_nCasterIndex;
	int m_nBearerIndex;
	//! Its duration doubles as the remaining milliseconds of a buff without a model.
	SBuffInfo m_Info;
	std::string m_strEffectName;
	std::string m_strRootEffectName;
	std::string m_strHeadBoneName;

private:
	void loadModels(IAppBase* app);
	void startActions(CCharacterLogic* bearer);
	void endActions(CCharacterLogic* bearer);
	void revive(CCharacterLogic* bearer);
	void queueRemovals(CCharacterLogic* bearer) const;
	void tick(CCharacterLogic* bearer, int damageSkill, bool drain);
	void placeModel(CCharacterLogic* bearer);
	void showParalysis(CCharacterLogic* bearer) const;

	//! The effect pool's instance; held so that the pool cannot destroy it under us.
	CEffectRef m_RootEffect;
	//! The start actions ran (a dead bearer starts nothing).
	bool m_bStarted;
	//! The delta went into the bearer's list.
	bool m_bDeltaAdded;
	bool m_bDetached;
};

#endif
