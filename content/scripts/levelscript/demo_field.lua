-- The demo field. Its level model carries the markers of the chest by the trees
-- ("type=treasurebox", name chest1, item potion) and of the wolves' clearing
-- ("type=battlezone" with "type=mon" markers of npctype wolf in its area); this script sets the
-- field's sound and places Bram, the villager by the path, and the others; their lines are
-- chosen at the end, by what the party has done (VillagerLines).
KV.PlayBGM_Script("Bgm_Main")
KV.PlayAmbientSound("Amb_Forest")

KV.AddNPC("bram", "villager", 240, 320, 0)

-- Tobin the pedlar stands behind his stall's counter east of the path near the start, the
-- party trading across it from the yard's path side. Talking to him opens
-- his shop: a weapon for each party member, armour, a helmet, an accessory, potions and the
-- Zavera Whistle that calls the mount, and two shards among the specials. His paved yard is no
-- place for the bird (ZaveraRaceInfo.lua).
local tobin = KV.AddNPC("tobin", "villager", 510, -760, 0)
KV.SetVendorItemTable(tobin, 9, "ember blade", "willow rod", "ring mail", "wayfarer hood", "fang amulet", "potion",
	"hi-potion", "revival potion", "zavera whistle")
KV.SetVendorSPItem(tobin, 2, "ember shard", "granite shard")

-- A new game's party, on its first visit, puts on its first gear (which has the shard slots the
-- shard screen fills) and gets Tobin's purse, once.
if KV.IsQuestDone(QUEST_TOBIN_PURSE) == 0 then
	PlayerInitEquipment("zadozod")
	PlayerInitEquipment("lysty")
	KV.AddGold(300)
	KV.DoQuestCompleteForce(QUEST_TOBIN_PURSE)
end

-- On the world map the ridge (its region, the cave) is open from the start, as its link is; the
-- field is marked visited when it is entered.
if KV.GetMapState("demo_ridge") == 0 then
	KV.SetMapState("demo_ridge", 1)
end
-- Lysty and Orin (the party's content): Lysty waits beside the path, short of the clearing,
-- until she joins the party (lysty_talk.lua); Orin stands west of the start and, once she has
-- joined, gives his quest and sends the two against the boars (thicket_battle.lua).
if KV.IsExistParty("lysty") == 0 then
	local lysty = KV.AddNPC("lysty_npc", "lysty", -170, 1050, 0)
	KV.SetNormalTalkList(lysty, TEXT_NAME_LYSTY, TEXT_LYSTY_WOLVES, 0, 0)
end
KV.AddNPC("orin", "villager", -500, -1000, 0)

-- Mira, the villager of the level's own markers (which give her her own look, villager_mira),
-- stays at her place by the path and points the way; placed here as a villager, she has the
-- villagers' sign on the mini map.
KV.AddNPC("mira", "villager", -300, -600, 0)

-- Pell the race warden waits beside the meadow run's start gate on the field's west side: a
-- talk tells the rules and starts the race (pell_talk.lua).
local pell = KV.AddNPC("pell", "villager", -1780, -2420, 0)
KV.SetNormalTalkList(pell, TEXT_NAME_PELL, TEXT_PELL_RULES, 0, 0)
ZaveraFieldMusic = "Bgm_Main"

-- The clearing's wolf, once beaten (its battle counted for Lysty's quest, or for Bram's), does
-- not come back when the field is entered again or a saved game is loaded.
if KV.IsQuestDone(QUEST_LYSTY_WOLVES) ~= 0 or KV.IsQuestDone(QUEST_CLEAR_WOLVES) ~= 0 then
	KV.DeleteNPC("wolf1")
end

-- The villagers' lines, by what the party has done: chosen as the field is entered (a saved game
-- too) and again whenever a quest ends or the chest is opened (villager_lines.lua). Bram tells
-- of the wolves until they are beaten, of the chest until it is opened and asks for his satchel
-- until it is found, then thanks the party; Mira sends the party to him, then tells which of his
-- two troubles (the wolves, the satchel) is over while the other is not, then that all is well;
-- Orin thanks the party once the boars are beaten. The chest counts as opened once its map state
-- is set (bram_chest.lua).
local TEXT_BRAM_WOLVES_GONE, TEXT_BRAM_THANKS = 9460, 9461
local TEXT_MIRA_PEACE, TEXT_MIRA_STONE = 9462, 9463
local TEXT_MIRA_WOLVES_GONE, TEXT_MIRA_SATCHEL_BACK = 9070, 9071
function VillagerLines()
	local wolves = KV.IsQuestDone(QUEST_LYSTY_WOLVES) ~= 0 or KV.IsQuestDone(QUEST_CLEAR_WOLVES) ~= 0
	local chest = KV.GetMapState("chest1") ~= 0
	local satchel = KV.IsQuestDone(QUEST_FIND_SATCHEL) ~= 0
	local bram = KV.GetObject("bram")
	if bram ~= 0 then
		local lines = {}
		local function line(text)
			lines[#lines + 1] = TEXT_NAME_BRAM
			lines[#lines + 1] = text
		end
		if wolves then
			line(TEXT_BRAM_WOLVES_GONE)
		else
			line(TEXT_BRAM_WOLVES)
		end
		if not chest then
			line(TEXT_BRAM_CHEST)
		end
		if not wolves then
			line(TEXT_BRAM_EAST)
		end
		if satchel then
			line(TEXT_BRAM_THANKS)
		else
			line(TEXT_BRAM_SATCHEL)
		end
		lines[#lines + 1] = 0
		lines[#lines + 1] = 0
		KV.SetNormalTalkList(bram, unpack(lines))
	end
	local mira = KV.GetObject("mira")
	if mira ~= 0 then
		if wolves and satchel then
			KV.SetNormalTalkList(mira, TEXT_NAME_MIRA, TEXT_MIRA_PEACE, TEXT_NAME_MIRA, TEXT_MIRA_STONE, 0, 0)
		elseif wolves then
			KV.SetNormalTalkList(mira, TEXT_NAME_MIRA, TEXT_MIRA_WOLVES_GONE, 0, 0)
		elseif satchel then
			KV.SetNormalTalkList(mira, TEXT_NAME_MIRA, TEXT_MIRA_SATCHEL_BACK, 0, 0)
		else
			KV.SetNormalTalkList(mira, TEXT_NAME_MIRA, TEXT_MIRA_PATH, 0, 0)
		end
	end
	local orin = KV.GetObject("orin")
	if orin ~= 0 then
		if KV.IsQuestDone(QUEST_THICKET) == 0 then
			KV.SetNormalTalkList(orin, TEXT_NAME_ORIN, TEXT_ORIN_ALONE, 0, 0)
		else
			KV.SetNormalTalkList(orin, TEXT_NAME_ORIN, TEXT_ORIN_THANKS, 0, 0)
		end
	end
end
VillagerLines()
