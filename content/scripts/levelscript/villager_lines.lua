-- A quest ended: the villagers of the level choose their lines again (VillagerLines, set by the
-- level's own script).
if VillagerLines ~= nil then
	VillagerLines()
end
