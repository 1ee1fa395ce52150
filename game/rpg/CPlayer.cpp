// A party member's status: the stat record composed from the level table, the equipment
// and the mounted shards, experience and levels, HP and MP, and the named conditions.
#include "game/rpg/CPlayer.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/rpg/BonusValue.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CharacterKeys.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/ItemId.h"
#include "game/rpg/TextFormat.h"

using pelune::u16;
using pelune::u32;

namespace
{
const CAbilityLevelManager& playerLevels() { return *Singleton<CAbilityLevelManager>::GetInstance(); }

//! The first text of the eight characters' display names, in roster order.
const u32 PlayerDisplayNameText = 1873;

// Clamps instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464.
u16 playerStat16(u32 value) { return value > 0xFFFFu ? u16(0xFFFF) : u16(value); }

//! trunc(base x percent x 0.01) in double precision, never below 0.
u32 playerPercentOf(u32 base, double percent)
{
	// A base of 250 at 15 percent gives 37.5 and so 37.
	const double value = std::trunc(double(base) * (percent * 0.01));
	// Written as a negation so that a NaN also ends as 0.
	if (!(value > 0.0))
		return 0;
	return value >= 4294967295.0 ? 0xFFFFFFFFu : u32(value);
}

// Only the last four digits of the id decide: 12050 leaves 2050 and passes, 13050 leaves 3050 and
// fails.
bool playerIsPercentShard(u32 id) { return id % 10000 >= 2000 && id % 10000 <= 2999; }

// The last argument tells the script why it runs: 0 when InitStatus sets a level, 1 when
// UpdateLevel has raised it.
void playerRunLevelScript(const std::string& name, u32 level, int levelUp)
{
	CScriptManager::GetInstance()->CallFunction_va("Skill_Level_Inspection", false, "sii>", name.c_str(), int(level),
		levelUp);
}
} // namespace

// The named constructor delegates here, so the equipment object exists before its UpdateAbility
// call reads it.
CPlayer::CPlayer() : m_pEquipment(new CItemEquipment)
{
	m_uObjectType = GOT_PLAYER;
}

CPlayer::CPlayer(std::string name, unsigned level) : CPlayer()
{
	m_Name = std::move(name);
	m_Level = std::min<u32>(level, MaxLevel);
	m_Stat = CCharacterManager::GetInstance()->m_mapCharInfo[m_Name].Stat;
	// Name and level must be set by now, since the level-table row is looked up with both; HP and
	// MP are filled afterwards from the maxima this computes.
	UpdateAbility();
	m_Stat.HP = float(m_Stat.MaxHP);
	m_Stat.MP = float(m_Stat.MaxMP);
}

CPlayer::~CPlayer()
{
	delete m_pEquipment;
}

void CPlayer::InitStatus(unsigned level)
{
	m_Level = std::min<u32>(level, MaxLevel);
	m_Stat = CCharacterManager::GetInstance()->m_mapCharInfo[m_Name].Stat;
	// The copy wipes every applied effect, the worn accessory's with them.
	m_AccessoryEffect = SAccessoryEffect();
	playerRunLevelScript(m_Name, m_Level, 0);
	UpdateAbility();
	// A level starts from the experience that ended the one below; levels 0 and 1 from none.
	m_Stat.EXP = m_Level > 1 ? playerLevels().GetMaxExp(m_Level - 1, m_Name) : 0;
	m_Stat.HP = float(m_Stat.MaxHP);
	m_Stat.MP = float(m_Stat.MaxMP);
}

GameCommon::SCharStat CPlayer::GetDefaultAbility() const
{
	return playerLevels().GetAbilityLevel(m_Name, m_Level);
}

// Assigns the maxima and stats afresh from the level table and the equipment, then adds the
// percent bonuses, then clamps HP and MP. Because the first step assigns, repeated calls do not
// pile up bonuses. Conditions, regeneration and EXP are left as they are.
void CPlayer::UpdateAbility()
{
	const GameCommon::SCharStat base = GetDefaultAbility();
	const CItemEquipment& worn = *m_pEquipment;
	const u32 hp = base.MaxHP + worn.GetEquipmentHP();
	const u32 mp = base.MaxMP + worn.GetEquipmentMP();
	// An unsigned sum smaller than one of its operands has wrapped, so it is replaced by the
	// largest value.
	m_Stat.MaxHP = hp < base.MaxHP ? 0xFFFFFFFFu : hp;
	m_Stat.MaxMP = mp < base.MaxMP ? 0xFFFFFFFFu : mp;
	m_Stat.Attack = playerStat16(base.Attack + worn.GetEquipmentAttack());
	m_Stat.Defence = playerStat16(base.Defence + worn.GetEquipmentDefence());
	m_Stat.Accuracy = playerStat16(base.Accuracy + worn.GetEquipmentAccuracy());
	m_Stat.MagicAttack = playerStat16(base.MagicAttack + worn.GetEquipmentMagicAttack());
	m_Stat.MagicDefence = playerStat16(base.MagicDefence + worn.GetEquipmentMagicDefence());
	m_Stat.Evade = playerStat16(base.Evade + worn.GetEquipmentEvade());
	m_Stat.Critical = playerStat16(base.Critical + worn.GetEquipmentCritical());
	m_Stat.CriticalDamage = playerStat16(base.CriticalDamage + worn.GetEquipmentCriticalDamage());
	m_Stat.MaxEXP = base.MaxEXP;

	// Every percentage is taken of the level-table value, so bonuses do not compound: two shards
	// of 10 percent on a base attack of 200 add 20 each, 40 in all.
	for (const unsigned id : WornPercentShards())
		UpdatePercentAbility(id);
	// Slot 3 is the accessory. Id 13050 leaves 50 and counts as a percent item; 13150 leaves 150
	// and does not.
	const u32 accessory = worn.GetEquipmentID(3);
	if (accessory != 0 && (accessory % 10000) % 1000 <= 99)
		UpdatePercentAbility(accessory);

	// Clamping comes last, when the maxima are final. It only lowers: a raised maximum does not
	// heal.
	if (m_Stat.HP > float(m_Stat.MaxHP))
		m_Stat.HP = float(m_Stat.MaxHP);
	if (m_Stat.MP > float(m_Stat.MaxMP))
		m_Stat.MP = float(m_Stat.MaxMP);
}

std::vector<unsigned> CPlayer::WornPercentShards() const
{
	std::vector<unsigned> ids;
	if (!m_pEquipment)
		return ids;
	const CItemShardManager& holders = *Singleton<CItemShardManager>::GetInstance();
	// Covers helmet, armour and weapon; UpdateAbility handles the accessory by itself.
	for (u32 slot = 0; slot < 3; ++slot)
	{
		if (!m_pEquipment->IsEquipmentItem(slot))
			continue;
		const std::optional<CItemShard> holder = holders.GetItemShard(m_pEquipment->GetEquipmentSerial(slot));
		if (!holder)
			continue;
		// An empty slot has id 0 and fails the test. Equal shards are listed once for each slot,
		// so each adds its bonus.
		for (u32 s = 0; s < holder->GetSlotCount(); ++s)
			if (playerIsPercentShard(holder->GetSlot(s).ID))
				ids.push_back(holder->GetSlot(s).ID);
	}
	return ids;
}

// Adds to the record as it stands, so a second call for the same id adds the bonus again until
// UpdateAbility reassigns the stats.
void CPlayer::UpdatePercentAbility(unsigned id) { m_Stat += PercentBonus(id); }

GameCommon::SCharStat CPlayer::PercentBonus(unsigned id) const
{
	const CItem item = Singleton<CItemManager>::GetInstance()->GetItem(u32(id));
	const GameCommon::SCharStat base = GetDefaultAbility();
	const GameCommon::SCharStat& percent = item.m_Stat;
	GameCommon::SCharStat bonus;
	// The item keeps its HP and MP percentages in HP and MP, but the bonus goes to the maxima;
	// current HP and MP get nothing.
	bonus.MaxHP = playerPercentOf(base.MaxHP, double(BonusValue(percent.HP)));
	bonus.MaxMP = playerPercentOf(base.MaxMP, double(BonusValue(percent.MP)));
	bonus.Attack = playerStat16(playerPercentOf(base.Attack, percent.Attack));
	bonus.Defence = playerStat16(playerPercentOf(base.Defence, percent.Defence));
	bonus.Accuracy = playerStat16(playerPercentOf(base.Accuracy, percent.Accuracy));
	bonus.Evade = playerStat16(playerPercentOf(base.Evade, percent.Evade));
	bonus.Critical = playerStat16(playerPercentOf(base.Critical, percent.Critical));
	bonus.MagicAttack = playerStat16(playerPercentOf(base.MagicAttack, percent.MagicAttack));
	bonus.MagicDefence = playerStat16(playerPercentOf(base.MagicDefence, percent.MagicDefence));
	return bonus;
}

// Compares the total EXP with the limit of each following level, so one large gain can pass
// several levels at once. Script, stats and refill then run once, for the level finally reached.
void CPlayer::UpdateLevel()
{
	if (m_Level >= MaxLevel || m_Stat.EXP < m_Stat.MaxEXP)
		return;
	// A level is reached only through a row of the level table: where the table ends
	// (a missing row reads as max EXP 0), the member stays at the last level it has.
	if (m_Stat.MaxEXP == 0)
		return;
	u32 level = m_Level;
	// With 900 EXP at level 3 and limits of 300, 700 and 1200 for levels 3, 4 and 5, level 4 is
	// passed because 900 reaches 700, and the loop stops at level 5 because 900 is below 1200.
	for (u32 next = m_Level + 1; next <= MaxLevel; ++next)
	{
		const u32 maxExp = playerLevels().GetMaxExp(next, m_Name);
		if (maxExp == 0)
			break;
		level = next;
		if (m_Stat.EXP < maxExp)
			break;
	}
	// No further row was found, so there is no script call and no refill.
	if (level == m_Level)
		return;
	// The level must change before UpdateAbility, which reads the new row by it and with it the
	// next EXP limit.
	m_Level = level;
	playerRunLevelScript(m_Name, m_Level, 1);
	UpdateAbility();
	m_Stat.HP = float(m_Stat.MaxHP);
	m_Stat.MP = float(m_Stat.MaxMP);
}

// Takes the new total, not an amount to add. A smaller total never lowers the level.
void CPlayer::SetEXP(unsigned exp, bool)
{
	m_Stat.EXP = exp;
	UpdateLevel();
}

void CPlayer::SetHP(unsigned hp)
{
	m_Stat.HP = float(std::min<u32>(hp, m_Stat.MaxHP));
}

void CPlayer::SetMP(unsigned mp)
{
	m_Stat.MP = float(std::min<u32>(mp, m_Stat.MaxMP));
}

// Regeneration may be negative and then drains, stopping at 0. With 95 HP, a step of 10 and a
// maximum of 100, the result is 100.
void CPlayer::UpdateHMP()
{
	m_Stat.HP = std::min(std::max(m_Stat.HP + m_Stat.HPRegen, 0.0f), float(m_Stat.MaxHP));
	m_Stat.MP = std::min(std::max(m_Stat.MP + m_Stat.MPRegen, 0.0f), float(m_Stat.MaxMP));
}

void CPlayer::SetDeBuff(std::string name, bool on)
{
	m_Stat.Conditions.SetDeBuff(name, on);
}

bool CPlayer::CheckPlayerCondition(std::string key, unsigned value) const
{
	// The test is for equality, not for at least this much. Only these three spellings are known;
	// any other key ends in false.
	if (key == "HP" || key == "Hp" || key == "hp")
		return value == u32(BonusValue(m_Stat.HP));
	if (key == "MP" || key == "Mp" || key == "mp")
		return value == u32(BonusValue(m_Stat.MP));
	if (key == "Skill" || key == "skill")
		return IsEnableSkill(int(value));
	return false;
}

std::string CPlayer::ConvertIDToString_DeBuff(unsigned code)
{
	// Each single condition is 64 plus one bit, such as 72 = 64 + 8, and 127 has all those bits
	// set. Other combinations give an empty name.
	switch (code)
	{
	case 65: return "Silence";
	case 66: return "Berserk";
	case 68: return "Confusion";
	case 72: return "Poison";
	case 80: return "Paralyze";
	case 96: return "Curse";
	case 127: return "All";
	default: return "";
	}
}

std::string CPlayer::ConvertIDToString_Element(unsigned type)
{
	switch (type)
	{
	case 1: return "Fire";
	case 2: return "Water";
	case 3: return "Wind";
	case 4: return "Earth";
	default: return "";
	}
}

int CPlayer::ConvertStringToID_DeBuff(std::string)
{
	return 0;
}

std::string CPlayer::GetDisplayName() const
{
	const u32 index = CharacterKeys::Index(m_Name, CharacterKeys::Count);
	// A name outside the roster has no text of its own and is shown as it is; roster index 2 reads
	// text 1875.
	if (index >= CharacterKeys::Count)
		return m_Name;
	return Singleton<CTextManager>::GetInstance()->GetStr(PlayerDisplayNameText + index);
}

std::string CPlayer::MemberText(unsigned text, const std::string& second) const
{
	return FormatText(Singleton<CTextManager>::GetInstance()->GetStr(text), {GetDisplayName(), second});
}

void CPlayer::PlayerPopUp(const char* text)
{
	IFieldPopup::Show(Popup, text ? text : "", Singleton<CTextManager>::GetInstance()->GetStr(1082));
}

void CPlayer::ShowUseItemPopUp(unsigned id, bool success)
{
	const CTextManager& texts = *Singleton<CTextManager>::GetInstance();
	const std::string item = Singleton<CItemManager>::GetInstance()->GetItemUIName(id);
	std::string text;
	// Kinds 6 and 7 return before the popup at the end; every other branch reaches it.
	switch (ItemId::SubType(id))
	{
	case 1:
	case 2:
	case 4:
		text = MemberText(success ? 2200 : 2201, item);
		break;
	case 3:
		text = success ? "" : texts.GetStr(2208);
		break;
	case 5:
		// On failure the last three digits of the id choose the text: 120 gives 2208, 20 gives
		// 2330.
		text = success ? MemberText(2200, item) : texts.GetStr(id % 1000 >= 100 ? 2208 : 2330);
		break;
	case 6:
	case 7:
		return;
	case 8:
		text = success ? "" : texts.GetStr(2209);
		break;
	default:
		break;
	}
	PlayerPopUp(text.c_str());
}

bool CPlayer::Init(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	pelune::scene::CSceneManager* scenes, const char* model, const char* animation, bool battle)
{
	bool built = false;
	if (battle)
		built = CCharacter::Init(driver, factory, scenes, model, animation, true, KIND_PARTY, "");
	else
	{
		// The field clips live beside the normal ones: "<key>_ani.bdae" -> "<key>_field_ani.bdae".
		const std::string file = animation ? animation : "";
		const std::size_t at = file.rfind("_ani");
		// The 9 skipped characters are the length of "_ani.bdae". The minimum keeps substr from
		// throwing when the name ends sooner.
		const std::string field = at == std::string::npos
			? file
			: file.substr(0, at) + "_field_ani.bdae" + file.substr(std::min(at + 9, file.size()));
		built = CCharacter::Init(driver, factory, scenes, model, field.c_str(), false, KIND_NPC, "");
		// Falls back to the normal clips when the field file gave no animator, unless both names
		// are the same and a retry would be pointless.
		if (!GetAnimator() && field != file)
			LoadAnimation(animation);
	}
	// Outside battle the base Init ran with the NPC kind, so the party kind is restored here for
	// both paths.
	m_nKind = KIND_PARTY;
	SetAnimation(m_strAniSetName.c_str(), AutoSetLoop(m_strAniSetName.c_str()), 1.0f, 250);
	const std::list<pelune::s32>& skills = CCharacterManager::GetInstance()->m_mapCharInfo[m_Name].Skills;
	// Replaces the whole list, so skills granted earlier drop out of it; m_AddedSkills is not
	// touched.
	m_SkillList.assign(skills.begin(), skills.end());
	return built;
}
