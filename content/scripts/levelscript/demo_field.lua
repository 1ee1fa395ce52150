-- The demo field. Its level model carries the markers of the chest by the trees
-- ("type=treasurebox", name chest1, item potion) and of the wolves' clearing
-- ("type=battlezone" with "type=mon" markers of npctype wolf in its area); this script sets the
-- field's sound and places Bram, the villager by the path, with his lines.
KV.PlayBGM_Script("Bgm_Main")
KV.PlayAmbientSound("Amb_Forest")

local bram = KV.AddNPC("bram", "villager", 240, 320, 0)
KV.SetNormalTalkList(bram, TEXT_NAME_BRAM, TEXT_BRAM_WOLVES, TEXT_NAME_BRAM, TEXT_BRAM_CHEST,
	TEXT_NAME_BRAM, TEXT_BRAM_EAST, TEXT_NAME_BRAM, TEXT_BRAM_SATCHEL, 0, 0)
