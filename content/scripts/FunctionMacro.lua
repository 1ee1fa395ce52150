-- Functions the game calls by name from the field.

-- Every party member starts a new game in the equipment of its kind.
function PlayerInitEquipment(name)
	local player = KV.GetObject(name)
	if player == nil then
		return
	end
	if name == "zadozod" then
		KV.InitEquipment(player, "short sword")
	elseif name == "lysty" then
		KV.InitEquipment(player, "oak staff")
	end
end

function PlayerStepSound(level, event)
	KV.PlayStepSound_Script(event)
end

function NpcStepSound(level, event)
	KV.PlayStepSound_Script(event)
end

-- A skill learnt on a level up: none in the demo.
function Skill_Level_Inspection(name, level, levelUp)
end

-- The leader talks to a villager with a talk list (KV.SetNormalTalkList): each talk says the
-- villager's next line, from the first again after the last.
NextTalkLine = NextTalkLine or {}

function FieldNpcTalkScene(leader, npc)
	local first = KV.GetNpcTalkListStart(npc)
	local last = KV.GetNpcTalkListEnd(npc)
	if last < first then
		return
	end
	-- The race warden (his lines are under his own name) starts the race after his.
	if KV.Get_TalkList_Name(first) == TEXT_NAME_PELL and KV.GetLevelName() == "demo_field" then
		ZaveraRaceWardenTalk()
		return
	end
	local line = NextTalkLine[npc]
	if line == nil or line < first or line > last then
		line = first
	end
	NextTalkLine[npc] = line + 1
	KV.SetDialog(KV.GetStr(KV.Get_TalkList_Name(line)), KV.GetStr(KV.Get_TalkList_Text(line)))
	KV.SetNpcTalkUIVisible()
	KV.WaitTalkEnd()
end

-- The Zavera's mounting, dismounting and call scene are ZaveraRaceInfo.lua's, beside the race.
-- A portal's pass plays no scene in the demo.
function PlayPotalPass(...)
end
