-- The ridge's lever, pulled while Bram's satchel is sought: its handle swings over, the gate's
-- bars sink into the floor and the way to the hall is free. The ridge remembers it.
KV.SetSwitchEnable("ridge_lever", 0)
KV.DoSwitchAction("ridge_lever", 2)
KV.PlayAni("ridge_gate_bars", "open", 0)
KV.SetObstacleActive("ridge_gate", 0)
KV.SetMapState("ridge_gate", 1)
-- A notice tells what the pull did, and Garr no longer speaks of the bars as up.
KV.ShowGetItemText(KV.GetStr(9468))
if VillagerLines ~= nil then
	VillagerLines()
end
-- The guide arrow leads on through the open gate to the satchel's chest: the quest, taken up
-- again (nothing of it is done before its chest is opened), has the arrow find its way anew.
KV.QuestDic_SetNaviTarget(QUEST_FIND_SATCHEL, "demo_ridge", "chest_satchel", 0, 0, 0)
KV.AddQuest(QUEST_FIND_SATCHEL)
