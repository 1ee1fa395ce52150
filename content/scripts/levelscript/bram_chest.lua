-- The chest by the trees in the meadow is opened: the game remembers it (Bram no longer sends
-- the party to it) and the villagers choose their lines again.
KV.SetMapState("chest1", 1)
if VillagerLines ~= nil then
	VillagerLines()
end
