/*
 * Parses the limit-break scripts from XML into steps and animation events. LoadLimitBreakData
 * walks a list file, opens each script it names and sorts the children of its root into events and
 * steps, which LoadEventData and LoadScriptData fill. Both use GetCharacterInfoInScript and
 * LoadEffectList for their shared parts, and resolveIndex turns character names into indices. The
 * character records must be loaded beforehand, or party names resolve to 0.
 */
#include <cstdlib>
#include <cstring>

#include "game/data/TiXmlDocumentLoad.h"
#include "game/rpg/CCharacterManager.h"

namespace
{
// Never answers null, so the result can go straight into a std::string, atoi or atof; a missing
// node or text gives "".
const char* text(TiXmlNode* node)
{
	const TiXmlElement* e = node ? node->ToElement() : nullptr;
	const char* t = e ? e->GetText() : nullptr;
	return t ? t : "";
}

// Unlike text, this answers null for a missing attribute, which lets callers keep their current
// value.
const char* attr(TiXmlNode* node, const char* name)
{
	const TiXmlElement* e = node ? node->ToElement() : nullptr;
	return e ? e->Attribute(name) : nullptr;
}

bool isTrue(const char* value) { return value && std::strcmp(value, "true") == 0; }
// Whatever is not exactly "player" counts as the enemy side, null included.
TEAM_TYPE teamOf(const char* value) { return value && std::strcmp(value, "player") == 0 ? TEAM_PLAYER : TEAM_ENEMY; }
} // namespace

int CCharacterManager::resolveIndex(TEAM_TYPE team, const char* value, int fallback)
{
	if (!value)
		return fallback;
	if (team == TEAM_PLAYER)
	{
		// An unknown key answers the default record's index without adding one.
		const auto found = m_mapCharInfo.find(value);
		return found != m_mapCharInfo.end() ? found->second.Index : 0;
	}
	if (std::strncmp(value, "enemy", 5) != 0)
		return fallback;
	// "enemy1" gives 112. Plain "enemy" gives 111, because atoi reads 0 from the empty rest, and a
	// number outside 0 to 2, as in "enemy7", gives 0.
	const int n = std::atoi(value + 5);
	return n >= 0 && n <= 2 ? 111 + n : 0;
}

bool CCharacterManager::GetCharacterInfoInScript(TiXmlNode* node, TEAM_TYPE& team, int& index, bool)
{
	// The team has to be settled first, since resolveIndex reads the name differently for each
	// side. Without the attribute the caller's team stands.
	if (const char* t = attr(node, "team"))
		team = teamOf(t);
	index = resolveIndex(team, text(node), index);
	// The result only tells whether method is "back"; team and index are returned through the
	// references. Of the callers here, only a step's "target" uses it.
	const char* method = attr(node, "method");
	return method && std::strcmp(method, "back") == 0;
}

void CCharacterManager::LoadEffectList(TiXmlNode* element, std::list<SEFFECT_DATA>& effects)
{
	for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
	{
		// A fresh record for each child, so team, index and loop count don't carry over from one
		// effect to the next.
		SEFFECT_DATA effect;
		effect.Effect = text(e);
		// In document order: a "target" before any "team" is resolved with the default team.
		for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
		{
			if (std::strcmp(a->Name(), "team") == 0)
				effect.Team = teamOf(a->Value());
			else if (std::strcmp(a->Name(), "target") == 0)
				effect.Index = resolveIndex(effect.Team, a->Value(), effect.Index);
			else if (std::strcmp(a->Name(), "loop") == 0)
				effect.Loop = std::atoi(a->Value());
		}
		effects.push_back(effect);
	}
}

void CCharacterManager::LoadScriptData(TiXmlNode* element, SSCRIPT_DATA& step)
{
	// Elements may come in any order, and those left out keep the step's existing values. A
	// repeated element overwrites what it sets, while effects and visible characters are appended.
	for (TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
	{
		const std::string name = c->Value();
		if (name == "who")
			GetCharacterInfoInScript(c, step.Who.Team, step.Who.Index, false);
		else if (name == "target")
			step.TargetBack = GetCharacterInfoInScript(c, step.Target.Team, step.Target.Index, false);
		else if (name == "gameratio")
			step.GameRatio = float(std::atof(text(c)));
		else if (name == "delay")
			step.Delay = std::atoi(text(c));
		else if (name == "nextstate")
			step.NextState = text(c);
		else if (name == "effectlist")
			LoadEffectList(c, step.Effects);
		else if (name == "posteffect")
		{
			step.HasPostEffect = true;
			step.PostEffect = text(c);
		}
		else if (name == "camanim")
		{
			step.CamAnim = text(c);
			if (const char* r = c->Attribute("ratio"))
				step.CamRatio = float(std::atof(r));
		}
		else if (name == "anim")
		{
			step.Anim = text(c);
			// An absent attribute keeps the current value; one that is present with anything but
			// "true" sets false.
			if (const char* v = c->Attribute("loop"))
				step.Loop = isTrue(v);
			if (const char* v = c->Attribute("animend"))
				step.AnimEnd = isTrue(v);
			if (const char* v = c->Attribute("dirto"))
				step.DirTo = isTrue(v);
			if (const char* v = c->Attribute("setdir"))
				step.SetDir = isTrue(v);
			if (const char* v = c->Attribute("ratio"))
				step.AnimRatio = float(std::atof(v));
			if (const char* v = c->Attribute("speed"))
				step.Speed = float(std::atof(v));
			if (const char* v = c->Attribute("distance"))
				step.Distance = float(std::atof(v));
		}
		else if (name == "visible")
		{
			step.HasVisible = true;
			step.Visible = isTrue(text(c));
			// A "charname" before any "team" refers to the party.
			TEAM_TYPE team = TEAM_PLAYER;
			// Names are compared by prefix because an XML element can't repeat an attribute. With
			// team="enemy" charname1="enemy0" charname2="enemy2" the list gets the enemies 111 and
			// 113. A later team attribute changes the side only for the names after it.
			for (const TiXmlAttribute* a = c->FirstAttribute(); a; a = a->Next())
			{
				if (std::strncmp(a->Name(), "team", 4) == 0)
					team = teamOf(a->Value());
				else if (std::strncmp(a->Name(), "charname", 8) == 0)
					step.VisibleList.push_back(SCharacterType{team, resolveIndex(team, a->Value(), 0)});
			}
		}
		else if (name == "fog")
		{
			// Without "enable" neither flag is touched, so a step can adjust the fog's values
			// without switching it on or off.
			if (const char* enable = c->Attribute("enable"))
			{
				step.FogOn = isTrue(enable);
				step.FogOff = !step.FogOn;
			}
			const char* const colours[] = {"colorR", "colorG", "colorB"};
			// The cast keeps the low 8 bits: 255 stays 255, but 300 becomes 44.
			for (int i = 0; i < 3; ++i)
				if (const char* v = c->Attribute(colours[i]))
					step.FogColor[i] = pelune::u8(std::atoi(v));
			// Start and end are read as whole numbers, so "1.5" becomes 1; the density below keeps
			// its fraction.
			if (const char* v = c->Attribute("start"))
				step.FogStart = float(std::atoi(v));
			if (const char* v = c->Attribute("end"))
				step.FogEnd = float(std::atoi(v));
			if (const char* v = c->Attribute("density"))
				step.FogDensity = float(std::atof(v));
		}
	}
}

void CCharacterManager::LoadEventData(TiXmlNode* element, SANIMEVENT_DATA& event)
{
	for (TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
	{
		const std::string name = c->Value();
		// An event is named by a child element, whereas a step gets its name from an attribute in
		// LoadLimitBreakData.
		if (name == "name")
			event.Name = text(c);
		else if (name == "who")
			GetCharacterInfoInScript(c, event.Who.Team, event.Who.Index, false);
		else if (name == "hittedanim")
			event.HitAnim = text(c);
		else if (name == "gameratio")
			event.GameRatio = float(std::atof(text(c)));
		else if (name == "animratio")
			event.AnimRatio = float(std::atof(text(c)));
		else if (name == "damage")
			event.Damage = std::atoi(text(c));
		else if (name == "attack")
			event.Attack = std::atoi(text(c));
		else if (name == "effectlist")
			LoadEffectList(c, event.Effects);
		else if (name == "targetlist")
			for (TiXmlElement* t = c->FirstChildElement("target"); t; t = t->NextSiblingElement())
			{
				// Each target starts from the default team and index, independent of the event's
				// "who". Children of the list with other names are ignored.
				SSCRIPT_CHARACTER target;
				GetCharacterInfoInScript(t, target.Team, target.Index, false);
				event.TargetList.push_back(target);
			}
	}
}

void CCharacterManager::LoadLimitBreakData()
{
	// Cleared before the list is opened: a reload keeps no old scripts, and if the list can't be
	// read both maps stay empty.
	m_mapScriptData.clear();
	m_mapEventData.clear();
	TiXmlDocument list;
	if (!LoadFromFile(list, "data/script/statefilelist.xml") || !list.FirstChildElement("root"))
		return;
	for (TiXmlElement* l = list.FirstChildElement("root")->FirstChildElement(); l; l = l->NextSiblingElement())
	{
		// The script's path is the entry's first attribute, whatever that is called; the entry's
		// text becomes the key in both maps.
		const TiXmlAttribute* file = l->FirstAttribute();
		TiXmlDocument script;
		// A script that fails to load, or has no root, is skipped and the remaining entries are
		// still read.
		if (!file || !LoadFromFile(script, file->Value()) || !script.FirstChildElement("root"))
			continue;
		std::map<std::string, SSCRIPT_DATA> steps;
		std::map<std::string, SANIMEVENT_DATA> events;
		for (TiXmlElement* k = script.FirstChildElement("root")->FirstChildElement(); k; k = k->NextSiblingElement())
		{
			if (std::strcmp(k->Value(), "event") == 0)
			{
				SANIMEVENT_DATA event;
				LoadEventData(k, event);
				// Stored under the name just parsed; a second event of the same name in this
				// script replaces the first.
				events[event.Name] = event;
				continue;
			}
			SSCRIPT_DATA step;
			const TiXmlAttribute* first = k->FirstAttribute();
			// The name counts only as the first attribute. Steps without it share the default
			// name, so just the last of them survives in the map.
			if (first && std::strcmp(first->Name(), "name") == 0)
				step.Name = first->Value();
			LoadScriptData(k, step);
			steps[step.Name] = step;
		}
		// Two list entries with the same text don't merge: the later script replaces the earlier
		// one's steps and events as a whole.
		m_mapScriptData[text(l)] = std::move(steps);
		m_mapEventData[text(l)] = std::move(events);
	}
}
