#include "game/rpg/CCharacterInfo.h"

void CCharacterInfo::AddStatusBuff(int kind, GameCommon::SCharStat bonus, bool firstList, bool allowRepeat)
{
	std::deque<SBuffData>& list = firstList ? StatusBuffs : StatusBuffs2;
	if (!allowRepeat)
		for (const SBuffData& b : list)
			if (b.Kind == kind)
				return;
	SBuffData data;
	data.Kind = kind;
	data.Bonus = std::move(bonus);
	list.push_back(std::move(data));
	OnChangeStat();
}

void CCharacterInfo::OnChangeStat()
{
	const float hp = Stat.HP;
	const float mp = Stat.MP;
	Stat = BaseStat;
	Stat.HP = hp;
	Stat.MP = mp;
	for (const SBuffData& b : StatusBuffs)
		Stat += b.Bonus;
	for (const SBuffData& b : StatusBuffs2)
		Stat += b.Bonus;
	if (Stat.HP > float(Stat.MaxHP))
		Stat.HP = float(Stat.MaxHP);
	if (Stat.MP > float(Stat.MaxMP))
		Stat.MP = float(Stat.MaxMP);
}
