-- The ridge above the field. Its level model carries the cave's rooms and doorways, the gate
-- with its lever, the chest of Bram's satchel, the link back to the field and the touch zone
-- of the last chamber; this script sets the ridge's sound, the lever's two states (the first
-- raises its trigger, ridge_gate.lua, while the satchel is sought; the second plays the pull)
-- and the herder who walks the slope. A gate opened before stays open.
KV.PlayBGM_Script("Bgm_Main")
KV.PlayAmbientSound("Amb_Forest")

KV.AddSwitchAction("ridge_lever", 1, "")
KV.AddSwitchAction("ridge_lever", 2, "pull")
-- While the gate is shut the guide arrow leads the satchel's seeker to the lever; once it is
-- open, on to the chest (ridge_gate.lua).
if KV.GetMapState("ridge_gate") == 1 then
	KV.SetSwitchEnable("ridge_lever", 0)
	KV.DeleteObject("ridge_gate_bars")
	KV.SetObstacleActive("ridge_gate", 0)
	KV.QuestDic_SetNaviTarget(QUEST_FIND_SATCHEL, "demo_ridge", "chest_satchel", 0, 0, 0)
else
	KV.QuestDic_SetNaviTarget(QUEST_FIND_SATCHEL, "demo_ridge", "ridge_lever", 0, 0, 0)
end

-- Garr the herder walks to and fro on the slope below the rock face, west of the way up to the
-- doorway and well away from it, north-east of the boulders: seen from the way up, or from beside
-- him, no rock stands between the eye and his feet, and his walk keeps well north of Taric and
-- the fire. He stops for the leader as far off as TALK reaches him (the leader's reach, 320
-- either side, and his own 80), so that he stands while his talk is open. Talked to, he tells of
-- the wolves and of the cave's gate (VillagerLines, at the end).
local herder = KV.AddNPC("ridge_herder", "villager", -650, 480, 0)
KV.SetNpcActivityType(herder, 1)
KV.SetNPCActMaxTime(herder, 5000)
KV.SetNPCTalkRange(herder, 600)
KV.SetNPCRoutes(herder, -650, 480, 0, -300, 360, 0, 0, 0, 0)

-- Taric keeps his fire on the slope, west of the way up, until he joins the party
-- (taric_talk.lua). The fire's flames are the level's particle node "ridge_fire". He stands
-- south-east of it by the way up, more than a body's width off its ring: a body walks between
-- him and the fire, and from the slope below the fire is not seen through him.
if KV.IsExistParty("taric") == 0 then
	local taric = KV.AddNPC("taric_npc", "taric", -135, -200, 0)
	KV.SetNormalTalkList(taric, TEXT_NAME_TARIC, TEXT_TARIC_WOLVES, 0, 0)
end

-- Garr's lines, by what the party has done: chosen as the ridge is entered (a saved game too),
-- when the lever opens the gate (ridge_gate.lua) and whenever a quest ends (villager_lines.lua).
-- He keeps the goats by Taric's fire, for him once Taric walks with the party; he tells how the
-- gate's bars sink while they are up, and that the way is open once they are down.
local TEXT_NAME_GARR, TEXT_GARR_GOATS, TEXT_GARR_CAVE = 9310, 9311, 9312
local TEXT_GARR_GOATS_ALONE, TEXT_GARR_GATE_OPEN = 9464, 9465
function VillagerLines()
	local herder = KV.GetObject("ridge_herder")
	if herder == 0 then
		return
	end
	local goats = TEXT_GARR_GOATS
	if KV.IsExistParty("taric") ~= 0 then
		goats = TEXT_GARR_GOATS_ALONE
	end
	local cave = TEXT_GARR_CAVE
	if KV.GetMapState("ridge_gate") == 1 then
		cave = TEXT_GARR_GATE_OPEN
	end
	KV.SetNormalTalkList(herder, TEXT_NAME_GARR, goats, TEXT_NAME_GARR, cave, 0, 0)
end
VillagerLines()
