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

-- The leader talks to a villager with a talk list (KV.SetNormalTalkList): one talk says all of
-- the villager's lines in their order, a page a tap. The lines of one speaker in a row share
-- one box, each on a page of its own ("|" ends a page).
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
	local line = first
	while line <= last do
		local name = KV.Get_TalkList_Name(line)
		local pages = {}
		while line <= last and KV.Get_TalkList_Name(line) == name do
			pages[#pages + 1] = KV.GetStr(KV.Get_TalkList_Text(line))
			line = line + 1
		end
		KV.SetDialog(KV.GetStr(name), table.concat(pages, "|"))
		KV.SetNpcTalkUIVisible()
		KV.WaitTalkEnd()
	end
end

-- The Zavera's mounting, dismounting and call scene are ZaveraRaceInfo.lua's, beside the race.
-- A portal's pass plays no scene in the demo.
function PlayPotalPass(...)
end
