/*
 * Fills the game database's maps from binary tables and swaps its texts when the language changes.
 * The constructor opens each table, passes it to its loader and releases it, with the limit-break
 * scripts read in between. Table row numbers serve as ids for characters, skills and buffs, so
 * skipped rows leave gaps instead of shifting the later ones. The loaders run once per instance,
 * while SetLocalization, ResetTendencies and ClearSkillLists change the loaded records in place.
 */
#include "game/rpg/CCharacterManager.h"

#include "core/os.h"
#include "game/data/KResource.h"
#include "game/rpg/IBuffEffects.h"
#include "game/rpg/LanguageSuffix.h"

CCharacterManager* CCharacterManager::m_pInst = nullptr;

namespace
{
const int FirstNameText = 1873;
// Element entries of the character table's resistance, damage and absorb columns.
const int ElementColumns[] = {1, 2, 3, 4, 6, 5};

// Answers null after logging when the table can't be had; release accepts that null, so callers
// can pair the two without a check.
XMLData_* open(const char* name)
{
	XMLData_* t = KResource::getXmlFile(name);
	if (!t)
		pelune::os::Printer::log("Character database: table missing", name, pelune::ELL_ERROR);
	return t;
}

void release(XMLData_* t)
{
	if (t)
		KResource::freeXMLfile(t);
}

int cell(const XMLData_* t, int r, int c) { return KResource::readInt(t, r, c); }
} // namespace

CCharacterManager* CCharacterManager::GetInstance()
{
	// m_pInst is set only after the constructor has returned, so nothing called during loading may
	// ask for the instance: that would start a second load.
	if (!m_pInst)
		m_pInst = new CCharacterManager;
	return m_pInst;
}

CCharacterManager::CCharacterManager()
{
	XMLData_* chars = open("data/odsbinary/CHAR.she");
	XMLData_* texts = open("data/odsbinary/TEXT_VALUE.she");
	// The text table is optional: without it the characters load with empty names.
	if (chars)
		loadCharacters(chars, texts);
	// Has to follow loadCharacters, because the scripts name party members by key and resolveIndex
	// looks those keys up in m_mapCharInfo.
	LoadLimitBreakData();
	release(chars);
	release(texts);
	XMLData_* skills = open("data/odsbinary/SKILL.she");
	XMLData_* names = open("data/odsbinary/SKILL_NAME.she");
	if (skills)
		loadSkills(skills, names);
	release(skills);
	release(names);
	XMLData_* quest = open("data/odsbinary/QUESTITEM.she");
	if (quest)
		loadQuestItems(quest);
	release(quest);
	XMLData_* buffs = open("data/odsbinary/BUFF.she");
	if (buffs)
		loadBuffs(buffs);
	release(buffs);
}

CCharacterManager::~CCharacterManager() { Init(); }

void CCharacterManager::loadCharacters(const XMLData_* t, const XMLData_* texts)
{
	for (int r = 0; r < t->rows; ++r)
	{
		const std::string key = KResource::readStr(t, r, 0);
		if (key == "npt")
			continue;
		CCharacterInfo info;
		// Only Stat is filled from the table. BaseStat has to be set before OnChangeStat is used
		// on a record, since that rebuilds Stat from it.
		GameCommon::SCharStat& s = info.Stat;
		// String columns are numbered apart from the number columns: index 1 here and index 1 in
		// the HP line below are different fields.
		info.HitSoundType = KResource::readStr(t, r, 1);
		info.SwooshSound = KResource::readStr(t, r, 2);
		info.AttackSound = KResource::readStr(t, r, 3);
		s.HP = float(cell(t, r, 1));
		s.MP = float(cell(t, r, 2));
		s.MaxHP = pelune::u32(cell(t, r, 3));
		s.MaxMP = pelune::u32(cell(t, r, 4));
		s.Attack = pelune::u16(cell(t, r, 5));
		s.Defence = pelune::u16(cell(t, r, 6));
		s.MagicAttack = pelune::u16(cell(t, r, 7));
		s.MagicDefence = pelune::u16(cell(t, r, 8));
		s.Elements.Entries[7].Halved = float(cell(t, r, 9));
		s.Elements.Entries[8].Halved = float(cell(t, r, 10));
		for (int i = 0; i < 6; ++i)
		{
			// The last two columns of each group are swapped against the entry order: for i = 4,
			// entry 6 takes columns 15, 21 and 27, and for i = 5, entry 5 takes columns 16, 22 and
			// 28.
			GameCommon::Element::SEntry& e = s.Elements.Entries[ElementColumns[i]];
			e.Halved = float(cell(t, r, 11 + i));
			e.DamageUp = float(cell(t, r, 17 + i));
			e.Absorb = float(cell(t, r, 23 + i));
		}
		for (int i = 0; i < GameCommon::DeBuff::AilmentCount; ++i)
			s.Conditions.SetImmune(GameCommon::DeBuff::Ailments[i], cell(t, r, 29 + i) != 0);
		s.Accuracy = pelune::u16(cell(t, r, 35));
		s.Evade = pelune::u16(cell(t, r, 36));
		s.Critical = pelune::u16(cell(t, r, 37));
		s.WeaponAttack = pelune::s16(cell(t, r, 38));
		s.CriticalDamage = pelune::u16(cell(t, r, 39));
		info.MoveSpeed = KResource::readFloat(t, r, 40);
		info.RunAnimBase = KResource::readFloat(t, r, 41);
		info.ReturnAnimBase = KResource::readFloat(t, r, 42);
		info.AttackReach = cell(t, r, 43);
		s.EXP = pelune::u32(cell(t, r, 44));
		s.MaxEXP = pelune::u32(cell(t, r, 45));
		info.LimitGauge = cell(t, r, 46);
		info.LimitGaugeMax = cell(t, r, 47);
		info.Tendency = cell(t, r, 48);
		info.ScriptValue = cell(t, r, 49);
		info.Radius = KResource::readFloat(t, r, 50);
		info.GaugeMax = KResource::readFloat(t, r, 51);
		info.Gauge = KResource::readFloat(t, r, 52);
		info.GaugeSpeed = KResource::readFloat(t, r, 53);
		// Drops come in groups of five number columns up to the first string column. A group whose
		// first number is 0 or less is skipped, but the groups after it are still read.
		for (int g = 54; g < t->firstStrColumn; g += 5)
		{
			if (cell(t, r, g) <= 0)
				continue;
			info.Drops.push_back(SDropItem{cell(t, r, g), cell(t, r, g + 1), cell(t, r, g + 2),
				float(cell(t, r, g + 3)), float(cell(t, r, g + 4))});
		}
		info.Index = r;
		info.Key = key;
		// Names sit in one consecutive block of the text table: character row 0 reads text row
		// 1873, row 5 reads 1878.
		info.Name = texts ? KResource::readStr(texts, r + FirstNameText, 2) : "";
		m_mapCharName[r] = info.Name;
		if (r <= 7)
			m_mapTendency[key] = info.Tendency;
		// The move comes last because the lines above still read the record's name and tendency. A
		// repeated key replaces the earlier record.
		m_mapCharInfo[key] = std::move(info);
	}
}

void CCharacterManager::ResetTendencies()
{
	// Clearing first also drops entries for keys that the loop below doesn't write.
	m_mapTendency.clear();
	// As the table's load enters them: the eight playable characters' rows.
	for (const auto& entry : m_mapCharInfo)
		if (entry.second.Index <= 7)
			m_mapTendency[entry.first] = entry.second.Tendency;
}

void CCharacterManager::ClearSkillLists()
{
	for (auto& entry : m_mapCharInfo)
		entry.second.Skills.clear();
}

void CCharacterManager::loadSkills(const XMLData_* t, const XMLData_* names)
{
	for (int r = 0; r < t->rows; ++r)
	{
		SSkillInfo skill;
		skill.Key = KResource::readStr(t, r, 0);
		if (skill.Key == "npt")
			continue;
		skill.HitSound = KResource::readStr(t, r, 1);
		skill.Name = names ? KResource::readStr(names, r, 0) : "";
		skill.Description = names ? KResource::readStr(names, r, 1) : "";
		skill.Order = cell(t, r, 0);
		skill.MPCost = cell(t, r, 1);
		skill.Attack = pelune::u16(cell(t, r, 2));
		skill.Damage = cell(t, r, 3);
		skill.MagicAttack = pelune::u16(cell(t, r, 4));
		skill.MagicDamage = cell(t, r, 5);
		skill.LimitCost = KResource::readFloat(t, r, 8);
		skill.CastFog = cell(t, r, 9) != 0;
		skill.Synergy = cell(t, r, 10) != 0;
		skill.TargetType = cell(t, r, 11);
		skill.PerTarget = cell(t, r, 12) != 0;
		skill.ProjectileDistance = cell(t, r, 13);
		skill.ProjectileHeight = cell(t, r, 14);
		skill.ProjectileSpeed = KResource::readFloat(t, r, 15);
		// Five buff groups of seven columns start at 16, 23, 30, 37 and 44; the last one ends at
		// column 50, just before the element columns. A kind of 0 marks a group as unused.
		for (int g = 16; g <= 44; g += 7)
		{
			if (cell(t, r, g) == 0)
				continue;
			SBuffInfo b;
			b.Kind = cell(t, r, g);
			b.Value = cell(t, r, g + 1);
			b.Percent = cell(t, r, g + 2) != 0;
			b.Duration = b.InitialDuration = cell(t, r, g + 3);
			b.FirstList = cell(t, r, g + 4) != 0;
			b.AllowRepeat = cell(t, r, g + 5) != 0;
			b.Extra = cell(t, r, g + 6);
			skill.Buffs.push_back(b);
		}
		skill.ElementType = cell(t, r, 51);
		// Keeps the low 16 bits only, so a cell of -1 is stored as 65535.
		skill.ElementValue = cell(t, r, 52) & 0xFFFF;
		// The key must be read before the skill is moved away. Finding a skill by key takes two
		// steps: key to row here, then row to record in m_mapSkillInfo.
		m_mapSkillIndex[skill.Key] = r;
		m_mapSkillInfo[r] = std::move(skill);
	}
}

void CCharacterManager::loadQuestItems(const XMLData_* t)
{
	for (int r = 0; r < t->rows; ++r)
	{
		const int key = cell(t, r, 0);
		if (key == 0)
			continue;
		std::vector<SQuestItem> pairs;
		// Pairs lie in columns 1 and 2, 3 and 4 and so on; the c + 1 test keeps an unpaired last
		// number column out. With the first string column at 6, c takes 1 and 3. A pair whose
		// second number is 0 is dropped, yet the key is stored even if no pair remains.
		for (int c = 1; c + 1 < t->firstStrColumn; c += 2)
			if (cell(t, r, c + 1) != 0)
				pairs.push_back(SQuestItem{cell(t, r, c), cell(t, r, c + 1)});
		m_mapQuestItem[key] = std::move(pairs);
	}
}

void CCharacterManager::loadBuffs(const XMLData_* t)
{
	for (int r = 0; r < t->rows; ++r)
	{
		const std::string effect = KResource::readStr(t, r, 0);
		if (effect == "npt")
			continue;
		// The effects are not kept here but handed to the registered IBuffEffects under the row
		// number. If none is registered when this runs, the row is dropped.
		if (const IBuffEffects* effects = IBuffEffects::Get())
			effects->SetBuffEffects(r, effect, KResource::readStr(t, r, 1), KResource::readStr(t, r, 2));
	}
}

void CCharacterManager::SetLocalization(int language)
{
	const std::string suffix = std::string(LanguageSuffix(language)) + ".she";
	// CHAR and SKILL are opened again only to find the "npt" rows and the character keys; the
	// stats already in memory stay untouched.
	XMLData_* chars = open("data/odsbinary/CHAR.she");
	XMLData_* texts = open(("data/odsbinary/TEXT_VALUE" + suffix).c_str());
	XMLData_* skills = open("data/odsbinary/SKILL.she");
	XMLData_* names = open(("data/odsbinary/SKILL_NAME" + suffix).c_str());
	// The null tests sit in the loop condition, so a missing language table leaves the previous
	// texts in place. Characters and skills are handled independently of each other.
	for (int r = 0; chars && texts && r < chars->rows; ++r)
	{
		const std::string key = KResource::readStr(chars, r, 0);
		if (key == "npt")
			continue;
		const std::string name = KResource::readStr(texts, r + FirstNameText, 2);
		m_mapCharInfo[key].Name = name;
		m_mapCharName[r] = name;
	}
	for (int r = 0; skills && names && r < skills->rows; ++r)
	{
		if (std::string(KResource::readStr(skills, r, 0)) == "npt")
			continue;
		SSkillInfo& skill = m_mapSkillInfo[r];
		skill.Name = KResource::readStr(names, r, 0);
		skill.Description = KResource::readStr(names, r, 1);
	}
	release(chars);
	release(texts);
	release(skills);
	release(names);
}
