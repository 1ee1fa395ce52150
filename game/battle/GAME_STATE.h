#ifndef KV_GAME_BATTLE_GAME_STATE_H
#define KV_GAME_BATTLE_GAME_STATE_H

//! The battle's flow states. 4 and 8 are never entered.
enum GAME_STATE
{
	GAME_STATE_PREPARATION = 0,
	GAME_STATE_CUTSCENE = 1,
	GAME_STATE_READY = 2,
	GAME_STATE_PLAY = 3,
	GAME_STATE_UNUSED4 = 4,
	GAME_STATE_CEREMONY = 5,
	GAME_STATE_RESULT = 6,
	GAME_STATE_GAMEOVER = 7,
	GAME_STATE_UNUSED8 = 8,
	GAME_STATE_LEAVE = 9
};

namespace GameCommon
{
//! How a battle was entered: 0 both teams' gauges fill, 1 the enemies strike first (the party
//! waits until an enemy acts), 2 the party strikes first.
enum ENCOUNT_TYPE
{
	ENCOUNT_NORMAL = 0,
	ENCOUNT_ENEMY_FIRST = 1,
	ENCOUNT_PARTY_FIRST = 2
};

//! A skill's target column as a number (SSkillInfo::TargetType, the scripts' filters).
typedef int SKILL_TARGET_TYPE;
} // namespace GameCommon

//! A skill's target column.
enum class SkillTarget : int
{
	Ally = 0,
	Opponent = 1,
	AllAllies = 2,
	AllOpponents = 3,
	//! The whole of either side, the one touched.
	EitherSide = 4,
	Everyone = 5,
	FallenAlly = 6,
	FallenOpponent = 7,
	//! Only in the pickers' filters: a skill of any column.
	Any = 8
};

//! The column of a number from the skill table or a script (unknown numbers name no column).
constexpr SkillTarget skillTargetOf(GameCommon::SKILL_TARGET_TYPE column) { return static_cast<SkillTarget>(column); }
//! The number of a column.
constexpr GameCommon::SKILL_TARGET_TYPE skillColumn(SkillTarget target) { return static_cast<int>(target); }

//! The bond: its one ally is a partner to repeat the caster's blows, never the caster.
constexpr int kBondSkill = 100;

//! How a fighter picks its targets on a side (CCharacterLogic::GetTargetID).
enum class TargetPick : int
{
	//! The fighter itself.
	Caster = 1,
	//! The side's focus slot.
	Focus = 3,
	//! The living member with the lowest HP.
	Weakest = 4,
	//! The whole side.
	WholeSide = 5,
	//! As the skill's column says: its side, one of it at random or the whole of it.
	BySkill = 6
};

//! A pick from a script's number (unknown numbers pick nothing).
constexpr TargetPick targetPickOf(int number) { return static_cast<TargetPick>(number); }

//! What a touch on the battle field chooses while a command waits for its targets.
enum class TargetMode : int
{
	//! Before the first command, and while a choice is handed to the fighter.
	None = 0,
	//! No command waits for targets.
	Idle = 1,
	//! One standing opponent.
	Opponent = 2,
	//! All opponents.
	AllOpponents = 3,
	//! One standing ally.
	Ally = 4,
	//! All allies.
	AllAllies = 5,
	//! The whole side of the fighter touched.
	Side = 6,
	//! Everyone.
	Everyone = 7,
	//! One fallen opponent.
	FallenOpponent = 8,
	//! One fallen ally.
	FallenAlly = 9
};

//! Whether the mode waits for a touch on a fighter.
constexpr bool isChoosing(TargetMode mode) { return mode >= TargetMode::Opponent && mode <= TargetMode::FallenAlly; }

#endif
