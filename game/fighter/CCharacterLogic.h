#ifndef KV_GAME_FIGHTER_CCHARACTERLOGIC_H
#define KV_GAME_FIGHTER_CCHARACTERLOGIC_H

#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/position2d.h"
#include "core/vector3d.h"
#include "game/actors/CCharacter.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/GAME_STATE.h"
#include "game/fighter/CBuffManager.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterInfo.h"
#include "game/rpg/CHARACTER_STATE.h"
#include "game/rpg/SCharStat.h"
#include "game/rpg/SDropItem.h"
#include "game/rpg/SSCRIPT_DATA.h"
#include "game/rpg/SSKILL_USE.h"
#include "game/rpg/SSkillInfo.h"
#include "game/rpg/TEAM_TYPE.h"

class CBattleManager;
class CEffect;
class CFlyingObjectManager;
class IAppBase;
class IBattleUI;

//! Who drives a fighter.
enum CHARACTER_AI_TYPE
{
	AI_TYPE_PLAYER = 0,
	AI_TYPE_AUTO = 1
};

//! A TargetPick as a number, as the scripts pass it.
typedef int TARGET_TYPE;

//! One fighter of a battle: a party member, an enemy or a summoned creature. The battle
//! manager builds one per occupied slot, hands it its record, initialises it and steps it
//! every frame; commands become queues of states whose handlers play animations, strike
//! targets and change HP, MP and the limit gauge.
class CCharacterLogic : public CCharacter
{
public:
	//! A state that starts once the fighter has spent longer than Time ms in its current state.
	struct SRESERVE_STATE
	{
		CHARACTER_STATE State = 0;
		pelune::u32 Time = 0;
	};

	// --- state words: kind in bits 24-31, step in bits 16-23, variant in bits 0-15 ---

	enum
	{
		KIND_IDLE = 0x01,
		KIND_LIMITBREAK = 0x02,
		KIND_READY = 0x03,
		KIND_ATTACK = 0x04,
		KIND_DEFENSE = 0x05,
		KIND_MOVEBEFOREATTACK = 0x06,
		KIND_MOVEAFTERATTACK = 0x07,
		KIND_CEREMONY = 0x08,
		KIND_USEITEM = 0x09,
		KIND_EVADE = 0x0A,
		KIND_HITTED = 0x0B,
		KIND_RUNAWAY = 0x0C,
		KIND_DEAD = 0x0D,
		KIND_OUT = 0x0E
	};

	static constexpr CHARACTER_STATE STATE_IDLE = 0x01010001;
	//! Kind and step only (compare with StateKindStep).
	static constexpr CHARACTER_STATE STATE_WALK_HOME = 0x01020000;
	static constexpr CHARACTER_STATE STATE_ATTACK = 0x04010001;
	static constexpr CHARACTER_STATE STATE_CEREMONY = 0x08010001;
	static constexpr CHARACTER_STATE STATE_USEITEM = 0x09010001;
	static constexpr CHARACTER_STATE STATE_EVADE = 0x0A010001;
	static constexpr CHARACTER_STATE STATE_HITTED = 0x0B010001;
	//! Kind and step only (compare with StateKindStep).
	static constexpr CHARACTER_STATE STATE_RUN_OFF = 0x0C010000;
	static constexpr CHARACTER_STATE STATE_ESCAPED = 0x0C020001;
	static constexpr CHARACTER_STATE STATE_ESCAPE_FAILED = 0x0C020002;
	static constexpr CHARACTER_STATE STATE_DEAD = 0x0D010001;
	static constexpr CHARACTER_STATE STATE_OUT = 0x0E010001;
	static constexpr CHARACTER_STATE STATE_OUT_TIMED = 0x0E000000;

	//! The kind byte of a state word.
	static pelune::u32 StateKind(CHARACTER_STATE state) { return state >> 24; }
	//! Kind and step (mask 0xFFFF0000).
	static CHARACTER_STATE StateKindStep(CHARACTER_STATE state) { return state & 0xFFFF0000u; }
	//! The weapon class a fighter's hit sounds name, by its swing-sound name.
	static std::string WeaponClass(const std::string& swing);
	//! Dead or Out.
	static bool IsFallenState(CHARACTER_STATE state)
	{
		return StateKind(state) == KIND_DEAD || StateKind(state) == KIND_OUT;
	}
	//! The kind of the running state.
	pelune::u32 GetKind() const { return StateKind(m_CurState); }
	//! The running state is Dead or Out.
	bool IsFallen() const { return IsFallenState(m_CurState); }

	// --- record, construction and battle life ---

	//! A fighter with no application and no model (slot bookkeeping).
	CCharacterLogic();
	//! A fighter of the character name, model and clips from its resource entry; without an
	//! entry it logs and stays without a model.
	CCharacterLogic(IAppBase* app, const char* name);
	//! Ends every buff and the aura, frees the projectile manager and the clips.
	~CCharacterLogic() override;

	//! Copies the database record into m_CharInfo; once, before Init.
	void SetCharInfo(CCharacterInfo info);
	//! Prepares the fighter for a battle (position and angle are not used).
	void Init(CHARACTER_AI_TYPE aiType, TEAM_TYPE team, pelune::core::vector3df position, float angle,
	          bool recognized, bool summoned);
	//! End of battle: projectile manager, summons and aura go.
	void UnInit() override;
	//! Resets the running state and the per-turn flags.
	void Clear();
	//! The next number of the fighter's generator, 0 to 65535.
	static pelune::u32 getRand();
	//! Seeds the fighter's generator (tests).
	static void SeedRand(pelune::u32 seed);
	//! The skill type of a skill id: 1-5, 7-10 classes, 11 limit breaks, 12 item uses, 0 none.
	static int GetSkillType(int skill);
	//! Sets the battle's game speed from content (a film step, an animation event): a ratio that
	//! is not finite or not above 0 is refused with a log line, one above the fastest speed is
	//! held at it. what names the source for the log.
	void SetGameSpeedFromContent(float ratio, const char* what);
	static constexpr float kMaxGameSpeed = 8.0f;
	//! True with the given percentage.
	//! A chance of the fighter's own (a hex taking, a steal finding): drawn from the fighter's
	//! own generator, so that its outcomes follow the seed whatever the others drew meanwhile.
	bool RandDecision(float percent);
	//! Seeds the fighter's own generators (the battle does, as the fighter enters it).
	void SeedDecisions(pelune::u32 seed)
	{
		m_Decisions.Seed(seed);
		m_Dice.Seed(seed ^ 0x5BD1E995u);
	}
	//! The die of the fighter's own blows (dodge and critical), 0 to below 1: drawn only when the
	//! fighter strikes, so that its n-th blow rolls the same whatever was drawn meanwhile.
	float RollDice() { return static_cast<float>(m_Dice.Next()) / 65536.0f; }
	//! The character's basic attack skill id.
	int GetBasicAttack() const;
	//! Position inside the fighter's own team.
	pelune::s16 GetTeamIndex() const;
	//! The skill ids the fighter may use.
	std::list<pelune::s32> GetTotalSkillList();

	// --- state machine and frame update ---

	//! Enters a state: its animation, its camera clip and its Start handler.
	void CharStateStart(CHARACTER_STATE state);
	//! Runs the Loop handler of the current state.
	void CharStateLoop(CHARACTER_STATE state, unsigned int ms);
	//! Ends the current state and moves on while the battle is in play.
	void CharStateEnd(CHARACTER_STATE state);
	//! Drops the finished front state and starts the next one (Idle when none).
	void GotoNextState();
	//! Starts a state's animation set with its destination and speed.
	void PlayAnimation(const char* animation, short target);
	//! One frame of ms battle time.
	void Update(unsigned int ms) override;
	//! Shows or hides the body and its shadow with it; a fallen fighter shows no shadow.
	void ShowBody(bool visible);
	//! The end of an animation loop, as the event "AnimEnd".
	void OnLoop() override;
	//! Appends this fighter to the character manager's turn queue.
	void AddToWaitCharacterQueue();
	//! Appends a skill's states to the wait queue.
	void PushCharStatesInWaitCharacterStateQueue(int skill);
	//! Moves the reserved states and commands into the current queues; 1 when the command
	//! may run, 0 when it was cancelled.
	int MoveStatesFromWaitQueueToCurrentQueue(GameCommon::SSKILL_USE& use);

	// --- state handlers by kind ---

	//! Idle: rest, walk home and the ready stance.
	void StateIdleStart();
	void StateIdleLoop(unsigned int ms);
	void StateIdleEnd();
	//! LimitBreak: the steps of a limit-break film.
	void StateLimitBreakStart();
	void StateLimitBreakLoop(unsigned int ms);
	void StateLimitBreakEnd();
	//! A film left for another state before its end: normal speed, fog off, every fighter
	//! shown, the battle camera back, and the rest of the film dropped.
	void StateLimitBreakAbort();
	//! Ready: animation only.
	void StateReadyStart();
	void StateReadyLoop(unsigned int ms);
	void StateReadyEnd();
	//! Attack.
	void StateAttackStart();
	void StateAttackLoop(unsigned int ms);
	void StateAttackEnd();
	//! Defense: animation only.
	void StateDefenseStart();
	void StateDefenseLoop(unsigned int ms);
	void StateDefenseEnd();
	//! Approach to the target.
	void StateMoveBeforeAttackStart();
	void StateMoveBeforeAttackLoop(unsigned int ms);
	void StateMoveBeforeAttackEnd();
	//! Return to the stage position.
	void StateMoveAfterAttackStart();
	void StateMoveAfterAttackLoop(unsigned int ms);
	void StateMoveAfterAttackEnd();
	//! Victory ceremony.
	void StateCeremonyStart();
	void StateCeremonyLoop(unsigned int ms);
	void StateCeremonyEnd();
	//! Item use: animation only.
	void StateUseItemStart();
	void StateUseItemLoop(unsigned int ms);
	void StateUseItemEnd();
	//! Evaded hit.
	void StateEvadeStart();
	void StateEvadeLoop(unsigned int ms);
	void StateEvadeEnd();
	//! Damage taken.
	void StateHittedStart();
	void StateHittedLoop(unsigned int ms);
	void StateHittedEnd();
	//! Running away.
	void StateRunAwayStart();
	void StateRunAwayLoop(unsigned int ms);
	void StateRunAwayEnd();
	//! Death.
	void StateDeadStart();
	void StateDeadLoop(unsigned int ms);
	void StateDeadEnd();

	// --- commands and action queues ---

	//! No UI command is queued.
	bool IsEmptyActionWaitListInUI() const;
	//! Fewer than 3 UI commands are queued.
	bool CanReserveActionWaitListInUI() const;
	//! The UI command list.
	std::list<GameCommon::SSKILL_USE>& GetActionListInUI();
	//! What a command is called on the screen: an item's use by the item (the potions share one
	//! skill), else the skill's name, or its number when it has none.
	static std::string UseName(const GameCommon::SSKILL_USE& use);
	//! Queues a command from the battle UI with its element-chain value.
	void PushActionWaitListInUI(int skill, int item, std::list<short>& targets);
	//! Removes the first UI command; false when there was none.
	bool PopActionWaitListInUI();
	//! Removes the n-th UI command (0 = first).
	void CancelActionWaitListInUI(int n);
	//! Copies the n-th UI command; false when there are not that many.
	bool GetSkillUseDataInActionListInUI(int n, GameCommon::SSKILL_USE& out);
	//! Hands the first UI command over for confirmation.
	void ActionListInUIPopEvent();
	//! Reserves a command.
	void OnAttackORSkillCommand(GameCommon::SSKILL_USE use);
	//! Reserves an item use.
	void OnUseItemCommand(std::list<short>& targets, unsigned short item);
	//! The fighter's turn.
	void OnExecuteCommand();
	//! Runs a skill's states at once without a command record.
	void ExecuteSkill(int skill);
	//! Runs a command at once, outside the turn order.
	void ExcuteSkillRightNow(std::list<short>& targets, int skill);
	//! End of the fighter's command: reactions and bookkeeping.
	void OnSkillEnd();
	//! Drops everything the fighter was going to do.
	void CancelAction();
	//! Adds to MP, kept within 0 and the maximum.
	void ModifyMP(float amount);
	//! Adds to the limit gauge.
	void ModifyLimitBreakGage(int amount);
	//! Refreshes the fighter's HP, MP and limit displays.
	void UpdateStatusUI();
	//! Does nothing.
	void OnChangeTendency(short tendency);

	// --- placement and body points ---

	//! Places the fighter; the second vector is not used.
	void SetLocation(pelune::core::vector3df location, pelune::core::vector3df second);
	void SetLocation(float x, float y, float z);
	//! Turns the fighter at once; the flag is not used.
	void SetDirection(pelune::core::vector3df direction, bool flag);
	//! The home position on the battle stage.
	void SetStageLocation(float x, float y, float z);
	void SetStageLocation(pelune::core::vector3df position);
	//! Does nothing.
	void SetWhereToGo();
	//! World position of the head bone.
	pelune::core::vector3df GetHeadPos();
	//! Height of the head above the fighter's position.
	float GetHeight();
	//! Where markers and the sense panel go above the fighter.
	pelune::core::vector3df GetTop(bool onlyMarkedModels);
	//! Position of node relative to the space above root.
	void FindAbsolutePosition(pelune::scene::ISceneNode* root, pelune::scene::ISceneNode* node,
	                          pelune::core::vector3df& out);
	//! Keeps a screen position inside the current render target's viewport.
	void GetInScreenPos(pelune::core::position2d<int>& position, int top, int bottom, int left, int right);

	// --- animation events and hits ---

	//! One animation event of the fighter's own animation.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;
	//! One strike of use on each target; 1 when no target evaded, else 0.
	int EventHit(GameCommon::SSKILL_USE& use, bool strike, int hitCount);
	//! Runs the basic attack at once against target.
	void DoCounterAttack(short target);
	//! Starts Dead on every standing fighter without HP.
	void InspectDiedChar();

	// --- damage, evasion, critical hits and HP ---

	//! Damage of one hit through the battle script "CalculateDamage".
	int CalculateDamage(short attacker, SSkillInfo& skill, short target, float critical, int hits, bool showCritical);
	//! Critical factor through the battle script "CalculateCritical".
	float CalculateCritical();
	//! Whether target evades skill, through the battle script "CalculateEvade".
	bool CalculateEvade(int skill, short target);
	//! Adds delta to HP (negative for damage).
	void ModifyHP(float delta, bool show);
	//! The number of an HP change over the fighter's head: a heal for a gain, else damage.
	void ShowHPNumber(float delta);
	//! Damage of a magic hit.
	int CalculateMagicDamage(int power, int percent, short target, float critical, bool showCritical);
	//! Damage after the target's element defences.
	int CalculateElementDamage(short attacker, int element, int damage, short target);

	// --- targets and AI choice ---

	//! Fills list for a skill and a target type on team's side; copied into m_TargetList.
	void GetTargetID(int skill, std::list<short>& list, TEAM_TYPE team, TargetPick target);
	//! The targets a skill takes by itself; copied into m_TargetList.
	void GetAutoTargetID(std::list<short>& list, int skill);
	//! Targets under Confusion and Berserk.
	void GetChaosTargetID(int skill, std::list<short>& list);
	//! The nearest living opponent, or null.
	CCharacterLogic* GetNearestEnemy(bool visibleOnly);
	//! Direction from this fighter to another.
	pelune::core::vector3df GetDirToCharacter(CCharacterLogic* other);
	//! Wakes the other side up.
	void SendRecognizeToEnemy();
	//! The fighter of a limit-break character reference, or null.
	CCharacterLogic* GetCharacterLogicFromCharType(TEAM_TYPE team, int type);
	//! The ally that most needs healing, or null.
	CCharacterLogic* GetNeedHealChar();
	//! The automatic fighter's command, through the battle script "GetAIAction".
	GameCommon::SSKILL_USE GetAIAction();
	//! Pickers for the AI scripts: a skill id, 0 for none.
	int GetRandomSkillForScript();
	int SelectBuffSkillForScript(int buff, TARGET_TYPE target);
	int GetBuffSkillForScript(int buff, TARGET_TYPE target);
	int GetGreatestDamageSkillForScript(GameCommon::SKILL_TARGET_TYPE type);
	int CanKillImmediatlyForScript(TEAM_TYPE team, int index);
	//! Pickers returning a command (skill 0 when nothing fits).
	GameCommon::SSKILL_USE GetBuffSkill(TARGET_TYPE target, TEAM_TYPE team, int buff);
	GameCommon::SSKILL_USE GetGreatestDamageSkill(GameCommon::SKILL_TARGET_TYPE type);
	GameCommon::SSKILL_USE GetHealingSkill(CCharacterLogic* patient);
	//! Whether use kills its target at once.
	bool CanKillImmediatly(GameCommon::SSKILL_USE& use);

	// --- summons, morph, steal, synergy and script effects ---

	//! Summons the creature name, which runs skill at once.
	void SummonMonster(const char* name, int skill);
	//! Starts and ends a morph.
	void SetMorph();
	void MorphEnd();
	//! Steals from the targets of use.
	void EventSteal(GameCommon::SSKILL_USE& use);
	//! Full synergy with partner, its timer end and its restart at a skill's end.
	void SetFullSynergy(short partner);
	void FullSynergyEnd();
	void OnFullSynergyStart();
	//! Has no effect.
	void SetSynergySkillList();
	//! The bound pose of a synergy and its release.
	void BindSynergyCharacter(pelune::core::vector3df& point);
	void UnBindSynergyCharacter();
	//! Plays a keyed script effect on a bone of the fighter.
	void PlayEffect(const char* key, const char* resource, const char* bone, int loops);
	//! Places an effect on the bone registered for name.
	void SetEffectPos(CEffect* effect, const char* name);
	//! Swaps mesh and clips for other resources, keeping the model's place. Asked for while the
	//! fighter's own animation events are dispatched (a script of its strike), the swap waits
	//! for the fighter's next update: the clip that dispatches them must outlive the dispatch.
	void ReloadMeshAndAnimator(const char* meshResource, const char* animationResource);

	// --- record ---

	GameCommon::SSKILL_USE m_NextSkill;
	GameCommon::SSKILL_USE m_NextAIAction;
	bool m_bSynergyBound = false;
	bool m_bFogOn = false;
	bool m_bMorph = false;
	pelune::s32 m_MorphTime = 0;
	GameCommon::SCharStat m_BaseStat;
	bool m_bFullSynergy = false;
	bool m_bFullSynergyPartner = false;
	pelune::s32 m_FullSynergyTime = 0;
	pelune::s32 m_SynergyPartner = -1;
	GameCommon::SSKILL_USE m_LastSkillUse;
	std::vector<SDropItem> m_DropItems;
	//! What steals took from this fighter in this battle (one entry a stolen item): the result
	//! does not drop it again.
	std::vector<SDropItem> m_StolenItems;
	bool m_bCounterAttack = false;
	pelune::s32 m_TotalDamage = 0;
	//! The name of the action m_TotalDamage adds up, shown again with each total.
	std::string m_TotalName;
	bool m_bSensed = false;
	pelune::s32 m_SenseTime = 0;
	float m_MovedDistance = 0.0f;
	bool m_bPerfectMove = false;
	pelune::s32 m_Round = 0;
	//! Owned.
	std::list<CCharacterLogic*> m_SummonList;
	std::list<GameCommon::SSKILL_USE> m_CurrentSkillUseList;
	pelune::s32 m_SummonChain = 0;
	//! Not owned: the effect pool's.
	CEffect* m_pAuraEffect = nullptr;
	bool m_bCoverAllUsed = false;
	pelune::s32 m_FinalAttack = 0;
	bool m_bStealTried = false;
	IAppBase* m_pApp = nullptr;
	CHARACTER_AI_TYPE m_AIType = AI_TYPE_AUTO;
	TEAM_TYPE m_Team = TEAM_PLAYER;
	CHARACTER_STATE m_CurState = STATE_IDLE;
	CHARACTER_STATE m_PrevState = STATE_IDLE;
	//! Battle slot: party 0 to P-1, enemies from P.
	pelune::s16 m_Index = 0;
	CFighterRandom m_Decisions;
	CFighterRandom m_Dice;
	//! The same slot under the name the character database's slot tests read.
	pelune::s16& m_nSlot = m_Index;
	pelune::s16 m_FocusTarget = -1;
	std::list<short> m_TargetList;
	std::deque<CHARACTER_STATE> m_CharacterStateQueue;
	std::deque<CHARACTER_STATE> m_WaitCharacterStateQueue;
	std::list<GameCommon::SSKILL_USE> m_WaitSkillUseList;
	std::list<SRESERVE_STATE> m_ReserveStateList;
	pelune::core::vector3df m_Location{0.0f, 0.0f, 0.0f};
	pelune::core::vector3df m_Direction{0.0f, 1.0f, 0.0f};
	pelune::core::vector3df m_StageLocation{0.0f, 0.0f, 0.0f};
	pelune::core::vector3df m_StageDirection{0.0f, 0.0f, 0.0f};
	pelune::u32 m_StateTime = 0;
	pelune::u32 m_LimitBreakStepTime = 0;
	CCharacterInfo m_CharInfo;
	CLogicRefTable m_LogicRefTable;
	//! Owned.
	CFlyingObjectManager* m_pFlyingObjectManager = nullptr;
	bool m_bRecognized = false;
	//! A creature called in for one strike: it has the caller's slot but not the caller's panel.
	bool m_bSummoned = false;
	bool m_bRecognizeSent = false;
	std::map<std::string, SSCRIPT_DATA> m_LimitBreakScript;
	std::map<std::string, SANIMEVENT_DATA> m_LimitBreakEvent;
	SSCRIPT_DATA m_ScriptData;
	SANIMEVENT_DATA m_AnimEventData;
	//! 1 charging, 2 full.
	pelune::s32 m_LimitBreakState = 1;
	CBattleManager* m_pBattleManager = nullptr;
	bool m_bStopAttack = false;
	bool m_bImmortal = false;
	bool m_bRunAway = false;
	bool m_bActionListPop = false;
	//! Set while a film's own end hands over to the next state.
	bool m_bFilmFinishing = false;
	//! A step of the film running has turned the screen's post effect on.
	bool m_bFilmPostEffect = false;
	//! At most 3.
	std::list<GameCommon::SSKILL_USE> m_ActionWaitListInUI;
	CBuffManager m_BuffManager;
	bool m_bCast = false;
	//! Morph scale easing, 0 to 4000 ms.
	pelune::s32 m_ScaleTime = 0;

private:
	CCharacterLogic(const CCharacterLogic&) = delete;
	CCharacterLogic& operator=(const CCharacterLogic&) = delete;

	//! Shared by both constructors: kind, Clear, battle manager.
	void constructCommon();
	//! The battle HUD while the battle manager drives it, else null.
	IBattleUI* battleUI() const;
	//! Ends the projectiles and releases the summons.
	void releaseProjectilesAndSummons();
	//! Ends the aura effect and forgets it.
	void endAura();
	//! Plays the camera clip of a state's animation when one exists.
	void startStateCamera(const std::string& animation);
	//! The step of Update that walks the summons.
	void updateSummons(unsigned int ms);
	//! The morph time and scale step of Update.
	void updateMorphScale(unsigned int ms);
	//! The turn-queue step of Update.
	void updateTurnQueue();
	//! The swap of ReloadMeshAndAnimator itself.
	void swapModel(const std::string& meshResource, const std::string& animationResource);

	//! Animation events of this fighter being dispatched right now (nested calls count).
	int m_nEventDepth = 0;
	//! A model swap asked for during a dispatch: mesh and clip resources.
	bool m_bModelSwapPending = false;
	std::string m_strPendingMesh, m_strPendingAnim;
};

#endif
