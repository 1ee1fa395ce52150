/*
 * Carries out the harness that the library's tests share: it opens the library with a fresh
 * battle, runs Lua chunks and reads their results. Run is the centre, as it captures what a chunk
 * prints and logs into Output and judges success from that text. Num, Text and Type pass an
 * expression through Run into the global glue_value and then read it from the Lua stack. Snapshot
 * goes the other way and writes the C++ side as text, so that two moments can be compared as
 * strings.
 */
#include "BattleGlueFixture.h"

#include <sstream>

extern "C" {
#include <lua.h>
}

#include "game/actors/CBattleCamera.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/BattleGlue.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

namespace blgluetest
{

namespace
{

namespace gluefixture
{

lua_State* state() { return CScriptManager::GetInstance()->GetState(); }

// Written as skill/item/caster/bonus and then the targets, so skill 2 by slot 0 on slot 2 without
// item or bonus reads "2/0/0/0[2,]".
void writeUse(std::ostringstream& out, const GameCommon::SSKILL_USE& use)
{
	out << use.SkillID << "/" << use.ItemID << "/" << use.Caster << "/" << use.BonusPercent << "[";
	for (short t : use.Targets)
		out << t << ",";
	out << "]";
}

} // namespace gluefixture

} // namespace

void GlueBattle::SetUp()
{
	// Must come before the base set-up, which constructs the battle manager: the manager opens the
	// library while it starts, and by then the registration has to be in place.
	BattleGlue::Register();
	fightertest::FighterBattle::SetUp();
	// The same seed for each test keeps random draws from depending on the tests that ran before.
	BattleGlue::SeedRand(1);
}

// A Lua error does not reach the caller as an exception; it is found by searching the output for
// the host's marker. A chunk that prints " ----> " itself would therefore count as failed.
bool GlueBattle::Run(const std::string& code)
{
	pelune::test::LogCapture log;
	// Google Test allows one stdout capture at a time, so Run must not be called while another
	// capture is open.
	testing::internal::CaptureStdout();
	CScriptManager::GetInstance()->CallString(code.c_str(), "glue_test", false, nullptr);
	// Replaces the output of the previous run. Printed text comes first and logged text after it,
	// whatever their order in time.
	Output = testing::internal::GetCapturedStdout() + log.text();
	// The host reports every failed chunk as "<what> ----> <message>".
	return Output.find(" ----> ") == std::string::npos;
}

double GlueBattle::Num(const std::string& expression)
{
	// A failed chunk is recorded but does not stop the helper: the assignment did not happen, so
	// what follows reads the value of an earlier call.
	EXPECT_TRUE(Run("glue_value = " + expression)) << expression << "\n" << Output;
	lua_getglobal(gluefixture::state(), "glue_value");
	// lua_isnumber also accepts numeric text, so Num cannot tell 5 from '5'. Anything else gives
	// -12345, a value that no test expects.
	const double value = lua_isnumber(gluefixture::state(), -1) ? lua_tonumber(gluefixture::state(), -1) : -12345.0;
	// Takes the global off again, since the state is shared and a test expects its stack to be
	// empty.
	lua_pop(gluefixture::state(), 1);
	return value;
}

std::string GlueBattle::Text(const std::string& expression)
{
	EXPECT_TRUE(Run("glue_value = " + expression)) << expression << "\n" << Output;
	lua_getglobal(gluefixture::state(), "glue_value");
	// The type is compared directly because lua_isstring is also true for numbers; a function that
	// answers a number instead of text is thus caught as "<not text>".
	const char* text = lua_type(gluefixture::state(), -1) == LUA_TSTRING ? lua_tostring(gluefixture::state(), -1) : "<not text>";
	// Copied before the pop, after which Lua may collect the string and leave the pointer
	// dangling.
	const std::string value = text;
	lua_pop(gluefixture::state(), 1);
	return value;
}

std::string GlueBattle::Type(const std::string& expression)
{
	EXPECT_TRUE(Run("glue_value = type(" + expression + ")")) << expression << "\n" << Output;
	// Reads the type name by assigning glue_value to itself, which leaves it unchanged.
	return Text("glue_value");
}

void GlueBattle::AddCast()
{
	// The hero alone is given AI_TYPE_PLAYER; the other three take the default of AddFighter.
	AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	AddFighter(TEAM_ENEMY, 1, "fa_wolf");
}

// Only what is written here can show a change. Floats use the stream's default of six significant
// digits, so HP going from 100 to 100.0001 reads the same.
std::string GlueBattle::Snapshot() const
{
	std::ostringstream out;
	const CCharacterManager* db = CCharacterManager::GetInstance();
	out << "counts " << db->m_nPartyNum << " " << db->m_nEnemyNum << " " << db->m_nControlIndex << "\n";
	// Two slots more than the cast fills, so a fighter created by a call shows up as well.
	for (int slot = 0; slot < 6; ++slot)
	{
		const CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::s16>(slot));
		if (!f)
			continue;
		const CCharacterInfo& i = f->m_CharInfo;
		const GameCommon::SCharStat& s = i.Stat;
		out << "slot " << slot << " " << i.Key << " lv " << i.Level << " hp " << s.HP << " mp " << s.MP << " max "
		    << s.MaxHP << "/" << s.MaxMP << " atk " << s.Attack << " def " << s.Defence << " acc " << s.Accuracy
		    << " eva " << s.Evade << " cri " << s.Critical << " wpn " << s.WeaponAttack << " cd " << s.CriticalDamage
		    << " exp " << s.EXP << "/" << s.MaxEXP << " move " << i.MoveSpeed << " " << i.RunAnimBase << " "
		    << i.ReturnAnimBase << " reach " << i.AttackReach << " limit " << i.LimitGauge << "/" << i.LimitGaugeMax
		    << " tend " << i.Tendency << " sv " << i.ScriptValue << " rad " << i.Radius << " gauge " << i.Gauge << "/"
		    << i.GaugeMax << "/" << i.GaugeSpeed << " basic " << i.BasicAttack << " state " << f->m_CurState
		    << " queue " << f->m_CharacterStateQueue.size() << " stop " << f->m_bStopAttack << " immortal "
		    << f->m_bImmortal << " round " << f->m_Round << " ai ";
		gluefixture::writeUse(out, f->m_NextAIAction);
		out << " next ";
		gluefixture::writeUse(out, f->m_NextSkill);
		const pelune::scene::ISceneNode* mesh = f->GetMeshNode();
		out << " mesh " << (mesh ? 1 : 0);
		// A fighter without a model ends its line at "mesh 0", so losing or gaining one changes
		// the text.
		if (mesh)
		{
			out << " visible " << mesh->isVisible();
			const float* m = mesh->getAbsoluteTransformation().pointer();
			for (int k = 0; k < 16; ++k)
				out << " " << m[k];
		}
		out << "\n";
	}
	// Each skill is listed with its number of states, which also reveals an empty record added by
	// a mere lookup.
	out << "db skills " << db->m_mapSkillInfo.size();
	for (const auto& skill : db->m_mapSkillInfo)
		out << " " << skill.first << ":" << skill.second.States.size();
	out << "\ndb chars";
	for (const auto& c : db->m_mapCharInfo)
		out << " " << c.first << ":" << c.second.Skills.size() << ":" << c.second.BasicAttack;
	out << "\ndb limit";
	for (const auto& l : db->m_mapLimitBreakName)
		out << " " << l.first << "=" << l.second;
	out << "\ndb show";
	for (const auto& l : db->m_mapShowTotalDamage)
		out << " " << l.first << "=" << l.second;
	out << "\ndb buffs";
	for (int b : db->m_vecBuffCandidate)
		out << " " << b;
	// The reference tables appear by size only: a new key shows, a new value under an old key does
	// not.
	out << "\ntables " << CLogicRefTable::m_mapStateTypeAnimation.size() << " "
	    << CLogicRefTable::m_mapBuffIndexEffectName.size() << " " << CLogicRefTable::m_mapEffectNamePosName.size() << " "
	    << CLogicRefTable::m_mapEventNameScriptEffectInfo.size() << " " << CLogicRefTable::m_mapAnimationEventMap.size()
	    << " " << CLogicRefTable::m_EventTransList.size() << "\n";
	const CBattleManager* b = Battle.get();
	out << "battle angle " << b->m_nCameraElevation << " " << b->m_nCameraAzimuth << " list "
	    << b->m_vecCameraAngle.size() << " pos " << b->m_vCameraPos.X << " " << b->m_vCameraPos.Y << " "
	    << b->m_vCameraPos.Z << " target " << b->m_vCameraTarget.X << " " << b->m_vCameraTarget.Y << " "
	    << b->m_vCameraTarget.Z << " cam " << b->m_fAttackCamBack << " " << b->m_fHitCamBack << " "
	    << b->m_fAttackCamSide << " " << b->m_fAttackCamHeight << " " << b->m_fAttackCamRotSpeed << " "
	    << b->m_fIdleRotSpeedLR << " " << b->m_fIdleRotSpeedUD << " margin " << b->m_fMarginLeft << " "
	    << b->m_fMarginRight << " " << b->m_fMarginTop << " " << b->m_fMarginBottom << " place "
	    << b->m_vCameraPlacement.X << " " << b->m_vCameraPlacement.Y << " " << b->m_vCameraPlacement.Z << " fog "
	    << b->m_bFogActive << b->m_bFogClosing << b->m_bFogOpening << " " << b->m_nFogDistance << " paused "
	    << b->m_bPaused << " current " << (Game.Camera == &b->m_CinematicCamera) << "\n";
	out << "switches";
	for (const auto& s : b->m_mapSwitch)
		out << " " << s.first << "=" << s.second;
	out << "\ntimers";
	for (const auto& t : b->m_mapScriptTimer)
		out << " " << t.first << "=" << t.second;
	out << "\neffects";
	for (const auto& e : b->m_mapEffect)
		out << " " << e.first;
	out << "\npool " << CEffectManager::GetInstance()->GetEffectCount() << "\n";
	// The line is left out when there is no battle camera, so tests that care about easing must
	// provide one.
	if (const CBattleCamera* camera = Game.GetBattleCamera())
		out << "easing " << camera->m_fPosEasing << " " << camera->m_fTargetEasing << "\n";
	// The recorders count calls to the game, the user interface and the sound, so a call that
	// changes no field but sends a request still differs.
	out << "recorded " << Game.Calls.size() << " " << UI.Calls.size() << " " << Sound.Calls.size() << "\n";
	return out.str();
}

} // namespace blgluetest
