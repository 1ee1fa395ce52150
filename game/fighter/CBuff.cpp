/*
 * Carries one buff through its life on a fighter. The constructor picks effect names by kind, then
 * loads the models and runs the start actions, which change the bearer directly, queue cures and
 * add a stat delta to one of the bearer's two lists. From then on Update counts down or places and
 * animates the model, while its "buff" events drive revivals, cures and damage ticks. The
 * destructor runs the end actions, which erase the delta, unless Detach was called before. Bearer
 * and caster are kept as indices and looked up at each use, so a lookup may yield null.
 */
#include "game/fighter/CBuff.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "collada/animation/STriggeredEvent.h"
#include "core/aabbox3d.h"
#include "core/os.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CResourceDic.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/TextFormat.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;

const char* const CBuff::NoEffect = "npt";
const char* const CBuff::HeadBoneName = "Bip01_HeadNub";

namespace
{
// Shared by all buffs, but drawn from only when a buff of kind 32 starts; other kinds pass 0 and
// leave the sequence where it was.
CFighterRandom s_buffRandom;

const int BuffSkillDrain = 91;
const char* const DeathBlowName = "DeathBlow";
const int BuffSkillPoison = 95;
//! The battle line naming a fallen fighter a revival raises, and how long it shows.
const pelune::u32 BuffRaisedText = 2216;
const int BuffRaisedMs = 2500;

//! The six elements of the resistance buffs 8-13 and 37-42, in buff order.
const char* const BuffResistElements[6] = {"Fire", "Water", "Wind", "Earth", "Void", "Life"};

// Converting a float outside the range of int is undefined in C++, so NaN becomes 0 and large
// values stop at 2147483520, the greatest float below 2^31. Everything in between loses its
// fraction toward zero.
int buffTruncate(float v)
{
	if (!(v == v))
		return 0;
	if (v >= 2147483520.0f)
		return 0x7FFFFF80;
	if (v <= -2147483520.0f)
		return -0x7FFFFF80;
	return int(v);
}

//! A signed amount in a 16-bit stat field of a delta (read back signed by the recomputation).
u16 buffDelta16(int amount)
{
	// Clamping keeps the sign right: 40000 is stored as 32767, where a bare cast would wrap it to
	// -25536.
	if (amount > 32767)
		amount = 32767;
	if (amount < -32768)
		amount = -32768;
	return u16(s16(amount));
}

// A negative amount survives the unsigned field as its two's complement: -50 is stored as
// 4294967246 and gives -50 again once cast to s32, as BuildStartDelta does for kinds 6 and 7.
u32 buffDelta32(int amount) { return u32(s32(amount)); }

void buffSetHalved(GameCommon::SCharStat& delta, const char* element, float value)
{
	// Entry 0 is never written; a name that does not resolve to an index above 0 leaves the delta
	// as it was.
	const int e = GameCommon::Element::IndexOf(element);
	if (e > 0)
		delta.Elements.Entries[e].Halved = value;
}

bool buffIsFallen(const CCharacterLogic* fighter)
{
	return CCharacterLogic::IsFallenState(fighter->m_CurState);
}

bool buffListsCarry(const CCharacterInfo& info, const char* ailment)
{
	// Both lists count, because a buff's delta goes into either one depending on its FirstList
	// flag.
	for (const std::deque<SBuffData>* list : {&info.StatusBuffs, &info.StatusBuffs2})
		for (const SBuffData& b : *list)
			if (b.Bonus.Conditions.IsDeBuffEnable(ailment))
				return true;
	return false;
}

void buffDeathTest(CCharacterLogic* fighter)
{
	// A fighter already fallen is left alone, so a further tick does not start the dead state a
	// second time.
	if (fighter->m_CharInfo.Stat.HP <= 0.0f && !buffIsFallen(fighter))
		fighter->CharStateStart(CCharacterLogic::STATE_DEAD);
}
//! Whether a screen point lies on the viewport of the current render target.
bool buffOnViewport(IAppBase* app, const core::position2d<s32>& p)
{
	// Without a driver or a render target no point counts as visible, and ToScreen then ends up
	// returning the active camera's point.
	video::IVideoDriver* driver = app->GetVideoDriver();
	const video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	return target && target->getViewport().isPointInside(p);
}

} // namespace

CBuff::CBuff(IAppBase* app, int skillId, int casterIndex, int bearerIndex, SBuffInfo info, const char* eventName)
	: m_pApp(app), m_nSkillId(skillId), m_nCasterIndex(casterIndex), m_nBearerIndex(bearerIndex), m_Info(info),
	  m_strEffectName(NoEffect), m_strRootEffectName(NoEffect), m_strHeadBoneName(HeadBoneName), m_bStarted(false),
	  m_bDeltaAdded(false), m_bDetached(false)
{
	(void)eventName;
	// A kind without an entry, or with an empty one, keeps NoEffect, and Update then treats the
	// buff as a plain countdown.
	auto effect = CLogicRefTable::m_mapBuffIndexEffectName.find(info.Kind);
	if (effect != CLogicRefTable::m_mapBuffIndexEffectName.end() && !effect->second.empty())
		m_strEffectName = effect->second;
	auto root = CLogicRefTable::m_mapBuffIndexEffectRootName.find(info.Kind);
	if (root != CLogicRefTable::m_mapBuffIndexEffectRootName.end() && !root->second.empty())
		m_strRootEffectName = root->second;
	m_nLoopCount = info.Duration;
	CCharacterLogic* bearer = GetBearer();
	// Kind 22 is the revival, so it alone may start on a bearer without HP. For the others
	// m_bStarted and m_bDeltaAdded stay false, which tells endActions that there is no gauge
	// change and no list entry to deal with.
	if (!bearer || (info.Kind != 22 && bearer->m_CharInfo.Stat.HP <= 0.0f))
		return;
	m_bStarted = true;
	loadModels(app);
	startActions(bearer);
}

CBuff::~CBuff()
{
	// Releasing the reference only gives up this buff's hold on the pool's effect, so the effect
	// is first marked finished with no loops left.
	if (m_RootEffect)
	{
		m_RootEffect->m_bFinished = true;
		m_RootEffect->m_nLoopCount = 0;
	}
	m_RootEffect.reset();
	if (m_bDetached)
		return;
	if (CCharacterLogic* bearer = GetBearer())
		endActions(bearer);
}

CCharacterLogic* CBuff::GetBearer() const
{
	return CCharacterManager::GetInstance()->GetCharacterLogic(s16(m_nBearerIndex));
}

CCharacterLogic* CBuff::GetCaster() const
{
	return CCharacterManager::GetInstance()->GetCharacterLogic(s16(m_nCasterIndex));
}

IBattleUI* CBuff::GetBattleUI(const CCharacterLogic* fighter)
{
	if (!fighter || !fighter->m_pBattleManager || !fighter->m_pBattleManager->m_bUIActive)
		return nullptr;
	return IBattleUI::Get();
}

core::position2d<s32> CBuff::ToScreen(IAppBase* app, const core::vector3df& position)
{
	scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	if (!scene || !scene->getSceneCollisionManager())
		return core::position2d<s32>(0, 0);
	const core::position2d<s32> seen =
		scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(position, scene->getActiveCamera());
	if (buffOnViewport(app, seen))
		return seen;
	// A film's camera may look away from the fighter (a monster's close-up while it strikes the
	// party); the number then goes where the battle's own view shows the fighter.
	const core::position2d<s32> staged = CBattleManager::ProjectThroughBattleCamera(app, position);
	return buffOnViewport(app, staged) ? staged : seen;
}

int CBuff::GetBuffValue(const SBuffInfo& info, float statistic)
{
	// A flat buff ignores the statistic. As a percentage, a value of 25 on a statistic of 330
	// gives 82.5, cut to 82, and -25 gives -82.
	if (!info.Percent)
		return info.Value;
	return buffTruncate(statistic * (float(info.Value) / 100.0f));
}

int CBuff::GetBuffValue(float statistic) const { return GetBuffValue(m_Info, statistic); }

const char* CBuff::GetAilmentName(int buffIndex)
{
	// The order of the names is the order of the kinds: 43 is Silence, 46 Paralyze and 48 Curse.
	// queueRemovals and the paralysis display rely on the same numbers.
	static const char* const names[6] = {"Silence", "Berserk", "Confusion", "Paralyze", "Poison", "Curse"};
	return buffIndex >= 43 && buffIndex <= 48 ? names[buffIndex - 43] : nullptr;
}

GameCommon::SCharStat CBuff::BuildStartDelta(const SBuffInfo& info, const GameCommon::SCharStat& stat,
	unsigned randomValue)
{
	// Only the fields a kind touches are set here, and neither the info nor the bearer's block is
	// changed. Kinds that act directly, such as 1, 22 or 33, fall to the default case and return a
	// delta with no stat amounts.
	GameCommon::SCharStat d;
	const int k = info.Kind;
	auto amount = [&info](float x) { return GetBuffValue(info, x); };
	switch (k)
	{
	case 2:
		d.HPRegen = float(amount(stat.HPRegen));
		break;
	case 3:
		d.MPRegen = float(amount(stat.MPRegen));
		break;
	case 4:
		// The percentage is taken from the maximum, not from the current HP, so the heal does not
		// shrink as the bearer gets weaker.
		d.HP = float(amount(float(stat.MaxHP)));
		break;
	case 5:
		d.MP = float(amount(float(stat.MaxMP)));
		break;
	case 6:
		// Current HP moves by the same amount as the maximum: 20 percent of a MaxHP of 800 adds
		// 160 to both. Kind 7 does likewise for MP.
		d.MaxHP = buffDelta32(amount(float(stat.MaxHP)));
		d.HP = float(s32(d.MaxHP));
		break;
	case 7:
		d.MaxMP = buffDelta32(amount(float(stat.MaxMP)));
		d.MP = float(s32(d.MaxMP));
		break;
	case 8: case 9: case 10: case 11: case 12: case 13:
	case 37: case 38: case 39: case 40: case 41: case 42:
	{
		// The value is used as it stands, held between 0 and 100, whether or not the buff is a
		// percentage. Both ranges of kinds share the element table: 11 and 40 each give index 3,
		// Earth.
		const float v = float(info.Value < 0 ? 0 : info.Value > 100 ? 100 : info.Value);
		buffSetHalved(d, BuffResistElements[k >= 37 ? k - 37 : k - 8], v);
		break;
	}
	case 14: case 49:
		d.Attack = buffDelta16(amount(stat.Attack));
		break;
	case 15: case 50:
		d.MagicAttack = buffDelta16(amount(stat.MagicAttack));
		break;
	case 16: case 51: case 21:
		d.Defence = buffDelta16(amount(stat.Defence));
		break;
	case 17: case 52: case 20:
		d.MagicDefence = buffDelta16(amount(stat.MagicDefence));
		break;
	case 18: case 53:
		d.Evade = buffDelta16(amount(stat.Evade));
		break;
	case 19: case 54:
		d.Accuracy = buffDelta16(amount(stat.Accuracy));
		break;
	case 32:
		// All four elements gain 100, then one loses it again: a randomValue of 6 gives 6 % 4 + 1
		// = 3, so entry 3 ends where it began.
		for (int e = 1; e <= 4; ++e)
			d.Elements.Entries[e].Halved += 100.0f;
		d.Elements.Entries[randomValue % 4 + 1].Halved -= 100.0f;
		break;
	case 34:
		d.Critical = buffDelta16(amount(stat.Critical));
		break;
	case 48:
		d.Attack = buffDelta16(amount(stat.Attack));
		d.Defence = buffDelta16(amount(stat.Defence));
		d.MagicAttack = buffDelta16(amount(stat.MagicAttack));
		d.MagicDefence = buffDelta16(amount(stat.MagicDefence));
		d.Evade = buffDelta16(amount(stat.Evade));
		d.Accuracy = buffDelta16(amount(stat.Accuracy));
		break;
	default:
		break;
	}
	// This runs after the switch, so kind 48 carries its six stat changes and the Curse flag in
	// one delta.
	if (const char* ailment = GetAilmentName(k))
		d.Conditions.SetDeBuff(ailment, true);
	// In the delta, so that the recomputations while it lasts keep it.
	if (k == 25)
		d.Conditions.SetDeBuff(DeathBlowName, true);
	return d;
}

void CBuff::loadModels(IAppBase* app)
{
	scene::CSceneManager* sceneManager = app ? app->GetSceneManager() : nullptr;
	scene::ISceneNode* sceneRoot = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
	if (m_strEffectName != NoEffect && app)
	{
		const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(m_strEffectName.c_str());
		if (resource && Create(resource->firstFile.c_str(), app->GetVideoDriver(), app->GetColladaFactory()))
		{
			// The model hangs under the scene root, not under the bearer's node, so it does not
			// follow the fighter by itself; placeModel copies position and rotation on each
			// Update.
			if (sceneRoot)
				sceneRoot->addChild(GetMeshNode());
			GetMeshNode()->setVisible(true);
		}
	}
	SetAnim(0, true);
	if (m_strRootEffectName != NoEffect)
	{
		const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(m_strRootEffectName.c_str());
		CEffect* root = resource
			? CEffectManager::GetInstance()->PlayEffect(resource->firstFile.c_str(), sceneRoot, nullptr, -1, true, nullptr)
			: nullptr;
		if (root)
		{
			m_RootEffect = CEffectRef(root);
			if (root->GetMeshNode())
				root->GetMeshNode()->setVisible(true);
		}
	}
	if (GetMeshNode())
		GetMeshNode()->setScale(core::vector3df(1, 1, 1));
	if (m_RootEffect && m_RootEffect->GetMeshNode())
		m_RootEffect->GetMeshNode()->setScale(core::vector3df(1, 1, 1));
}

// Nothing is removed here. The indices wait in the bearer's manager until its Update reaches the
// queue, so the ailments stay in force until then.
void CBuff::queueRemovals(CCharacterLogic* bearer) const
{
	switch (m_Info.Kind)
	{
	case 23:
		for (int i = 43; i <= 48; ++i)
			bearer->m_BuffManager.RemoveBuff(i);
		break;
	case 26: bearer->m_BuffManager.RemoveBuff(43); break;
	case 27: bearer->m_BuffManager.RemoveBuff(44); break;
	case 28: bearer->m_BuffManager.RemoveBuff(45); break;
	// The last pairs cross over: 29 cures 47 (Poison) and 30 cures 46 (Paralyze), so the cured
	// kind cannot be computed as the cure's kind plus 17.
	case 29: bearer->m_BuffManager.RemoveBuff(47); break;
	case 30: bearer->m_BuffManager.RemoveBuff(46); break;
	case 31: bearer->m_BuffManager.RemoveBuff(48); break;
	default: break;
	}
}

void CBuff::startActions(CCharacterLogic* bearer)
{
	const int k = m_Info.Kind;
	CCharacterInfo& info = bearer->m_CharInfo;
	if (k == 1 || k == 36)
	{
		info.GaugeSpeed += float(GetBuffValue(info.GaugeSpeed));
		if (info.GaugeSpeed < 0.0f)
			info.GaugeSpeed = 0.0f;
	}
	else if (k == 4 && bearer->m_Team == TEAM_ENEMY)
		m_Info.Value /= 2;
	else if (k == 33)
		bearer->m_bPerfectMove = true;
	queueRemovals(bearer);
	// Built after the halving for enemies, so the heal and the number on screen agree: a kind 4
	// value of 25 counts as 12 on an enemy.
	const GameCommon::SCharStat delta = BuildStartDelta(m_Info, info.Stat, k == 32 ? s_buffRandom.Next() : 0u);
	if (IBattleUI* ui = GetBattleUI(bearer))
	{
		if (k == 4 || k == 5)
		{
			// The number shown is the full amount of the delta, even when the bearer was missing
			// less than that.
			const core::position2d<s32> p = ToScreen(m_pApp, bearer->GetHeadPos());
			ui->SetHeal(bearer->m_Index, buffTruncate(k == 4 ? delta.HP : delta.MP), p.X, p.Y);
		}
		else if (k == 46)
			showParalysis(bearer);
	}
	// AddStatusBuff may decline the entry, for instance a repeat, so the list's size before and
	// after tells whether it went in. endActions erases an entry only if it did; otherwise it
	// would take one belonging to another buff.
	const std::size_t before = (m_Info.FirstList ? info.StatusBuffs : info.StatusBuffs2).size();
	info.AddStatusBuff(k, delta, m_Info.FirstList, m_Info.AllowRepeat);
	m_bDeltaAdded = (m_Info.FirstList ? info.StatusBuffs : info.StatusBuffs2).size() != before;
	bearer->UpdateStatusUI();
}

// Called at the start and again on every Update, so that the marker keeps up with the bearer and
// the camera.
void CBuff::showParalysis(CCharacterLogic* bearer) const
{
	if (IBattleUI* ui = GetBattleUI(bearer))
	{
		const core::position2d<s32> p = ToScreen(m_pApp, bearer->GetTop(false));
		ui->setParalizeUI(bearer->m_Index, p.X, p.Y);
	}
}

// Reached from the "buff" event, or from endActions when the bearer is still fallen by then, so
// the revival does not depend on the event. The message is raised before the switch to idle, since
// it is meant for a fighter who is still down.
void CBuff::revive(CCharacterLogic* bearer)
{
	if (buffIsFallen(bearer) && bearer->m_pBattleManager)
	{
		const char* text = CTextManager::GetInstance()->GetStr(BuffRaisedText);
		const std::string line = FormatText(text ? text : "", {bearer->m_CharInfo.Name});
		if (!line.empty())
			bearer->m_pBattleManager->AddActionMessage(line.c_str(), BuffRaisedMs);
	}
	bearer->CharStateStart(CCharacterLogic::STATE_IDLE);
	// The HP given back is a share of the maximum: 50 percent of 900 returns 450.
	bearer->ModifyHP(float(GetBuffValue(float(bearer->m_CharInfo.Stat.MaxHP))), true);
	bearer->m_CharInfo.InWaitQueue = false;
	// State 1 stands for a gauge still below its maximum, 2 for a full one.
	bearer->m_LimitBreakState = bearer->m_CharInfo.LimitGauge < bearer->m_CharInfo.LimitGaugeMax ? 1 : 2;
}

void CBuff::tick(CCharacterLogic* bearer, int damageSkill, bool drain)
{
	CCharacterLogic* caster = GetCaster();
	// The damage is worked out from the caster, so without one there is no tick. A drain also
	// skips a bearer who has no HP left.
	if (!caster || (drain && bearer->m_CharInfo.Stat.HP <= 0.0f))
		return;
	SSkillInfo& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[damageSkill];
	const int d = caster->CalculateDamage(s16(m_nCasterIndex), skill, s16(m_nBearerIndex), 1.0f, m_Info.InitialDuration,
		false);
	bearer->ModifyHP(-float(d), true);
	// With a damage of 200, a drain costs the bearer 200 HP and 10 MP and gives the caster 10 HP
	// and 0.5 MP. Poison takes the HP only.
	if (drain)
		bearer->ModifyMP(-0.05f * float(d));
	buffDeathTest(bearer);
	if (drain)
	{
		caster->ModifyHP(0.05f * float(d), true);
		caster->ModifyMP(0.05f * 0.05f * float(d));
	}
}

void CBuff::EventsCallback(const collada::STriggeredEvent& event)
{
	if (!event.Name)
		return;
	// The events set the rhythm of ticks and revivals, not the milliseconds given to Update. Once
	// the buff is finished, a late "buff" event matches neither branch and does nothing.
	if (std::strcmp(event.Name, "buff") == 0 && !m_bFinished)
	{
		CCharacterLogic* bearer = GetBearer();
		if (!bearer)
			return;
		switch (m_Info.Kind)
		{
		case 22: revive(bearer); break;
		case 24: tick(bearer, BuffSkillDrain, true); break;
		case 47: tick(bearer, BuffSkillPoison, false); break;
		// Queued again on top of the start action, which also catches ailments the bearer has
		// picked up since.
		case 23: queueRemovals(bearer); break;
		default: break;
		}
	}
	else if (std::strncmp(event.Name, "sn_", 3) == 0)
	{
		os::Printer::logf(ELL_INFORMATION, "Effect Sound : %s", event.Name);
		IBattleSound::PlaySoundAlias(event.Name);
	}
}

void CBuff::OnLoop() { CEffect::OnLoop(); }

void CBuff::Update(int ms)
{
	CCharacterLogic* bearer = GetBearer();
	// The branch depends on the effect's name. Without one, a duration of 1000 and steps of 400
	// leave 600, 200 and -200, so the third call finishes the buff, and the manager destroys it on
	// a later Update. This countdown needs no bearer.
	if (m_strEffectName == NoEffect)
	{
		m_Info.Duration -= ms;
		if (m_Info.Duration <= 0)
			m_bFinished = true;
	}
	else if (bearer)
	{
		placeModel(bearer);
		if (GetMeshNode())
			UpdateAnim(ms);
	}
	if (bearer && m_Info.Kind == 46)
		showParalysis(bearer);
}

void CBuff::placeModel(CCharacterLogic* bearer)
{
	scene::ISceneNode* bearerNode = bearer->GetMeshNode();
	if (!bearerNode)
		return;
	const core::quaternion rotation = bearerNode->getRotation();
	scene::ISceneNode* node = GetMeshNode();
	if (node)
	{
		if (scene::ISceneNode* head = bearerNode->getSceneNodeFromName(m_strHeadBoneName.c_str()))
		{
			// A finished model stays where it was last placed.
			if (!m_bFinished)
			{
				node->setPosition(head->getAbsolutePosition());
				node->setRotation(rotation);
			}
		}
		else
		{
			// A skeleton without the head bone gets the model above its origin, at the top of its
			// bounding box; Z is the height here.
			const core::vector3df at = bearerNode->getAbsolutePosition();
			node->setPosition(core::vector3df(at.X, at.Y, bearerNode->getTransformedBoundingBox().MaxEdge.Z));
			node->setRotation(rotation);
		}
		// Brings the absolute position up to date at once, because the root effect below may read
		// it in this same call.
		node->updateAbsolutePosition(false);
	}
	scene::ISceneNode* rootNode = m_RootEffect ? m_RootEffect->GetMeshNode() : nullptr;
	if (!rootNode)
		return;
	// The root effect sits on the bearer's "cast_root" node; failing that, it shares the place of
	// the head model, and with neither it is not moved.
	if (scene::ISceneNode* castRoot = bearerNode->getSceneNodeFromName("cast_root"))
	{
		if (!m_RootEffect->m_bFinished)
		{
			rootNode->setPosition(castRoot->getAbsolutePosition());
			rootNode->setRotation(rotation);
		}
	}
	else if (node)
	{
		rootNode->setPosition(node->getAbsolutePosition());
		rootNode->setRotation(rotation);
	}
}

void CBuff::endActions(CCharacterLogic* bearer)
{
	CCharacterInfo& info = bearer->m_CharInfo;
	if (m_bDeltaAdded)
	{
		// Entries carry no link to their buff, so the first of the same kind is taken, and just
		// one: with repeats allowed, each buff accounts for one entry.
		std::deque<SBuffData>& list = m_Info.FirstList ? info.StatusBuffs : info.StatusBuffs2;
		for (auto it = list.begin(); it != list.end(); ++it)
			if (it->Kind == m_Info.Kind)
			{
				list.erase(it);
				break;
			}
	}
	// Must follow the erase, so that the stats are recomputed from the lists without this delta,
	// before the status display is refreshed.
	info.OnChangeStat();
	bearer->UpdateStatusUI();
	const int k = m_Info.Kind;
	if ((k == 1 || k == 36) && m_bStarted)
	{
		info.GaugeSpeed -= float(GetBuffValue(info.GaugeSpeed));
		if (info.GaugeSpeed < 0.0f)
			info.GaugeSpeed = 0.0f;
	}
	else if (k == 22 && buffIsFallen(bearer))
		revive(bearer);
	else if (k == 33)
		bearer->m_bPerfectMove = false;
	// Another buff of the same ailment keeps it in force.
	const char* ailment = k == 25 ? DeathBlowName : GetAilmentName(k);
	// The search comes after this buff's own entry has been erased, or it would find itself. With
	// two Poison entries, the first buff to end leaves the flag set and the second clears it.
	if (ailment && !buffListsCarry(info, ailment))
		info.Stat.Conditions.SetDeBuff(ailment, false);
	if (k == 46)
		if (IBattleUI* ui = GetBattleUI(bearer))
		{
			ui->setDisableSkillChar(bearer->m_Index, 0);
			ui->removeSilenceUI(bearer->m_Index);
		}
}
