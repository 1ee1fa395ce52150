#ifndef KV_GAME_WORLD_CNPCBATTLEINFO_H
#define KV_GAME_WORLD_CNPCBATTLEINFO_H

#include <string>
#include <vector>

#include "core/Types.h"

namespace GameCommon
{

//! The battle-encounter data of a field monster: which monsters it brings into battle.
class CNPCBattleInfo
{
public:
	struct _tBattleNPCInfo
	{
		std::string strMonsterType;
		pelune::s32 nParam1 = 0;
		pelune::s32 nParam2 = 0;
		std::vector<std::string> vecMonsterNames;
	};

	CNPCBattleInfo() : m_pBattleNPCInfo(nullptr) {}
	virtual ~CNPCBattleInfo() { delete m_pBattleNPCInfo; }

	//! Owned; null for everything that is no monster.
	_tBattleNPCInfo* m_pBattleNPCInfo;

private:
	CNPCBattleInfo(const CNPCBattleInfo&) = delete;
	CNPCBattleInfo& operator=(const CNPCBattleInfo&) = delete;
};

} // namespace GameCommon

#endif
