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

-- The leader talks to the party member tapped in the party screen.
function FieldNpcTalkScene(leader, member)
	KV.SetDialog(KV.GetStr(1873), KV.GetStr(TEXT_BRAM_EAST))
	KV.WaitTalkEnd()
end

-- The demo has no mount and no portals.
function ZadozodRideZavera()
end

function ZadozodGetoffZavera()
end

function ZaveraCutScene(...)
end

function PlayPotalPass(...)
end
