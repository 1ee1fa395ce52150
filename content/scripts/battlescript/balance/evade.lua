-- A target evades one use in ten. die is the striker's own roll (0 to below 1); a caller that
-- gives none rolls Lua's generator.
function CalculateEvade(attackerTeam, attackerIndex, targetTeam, targetIndex, skill, die)
	if die == nil then
		die = (math.random(10) - 1) / 10
	end
	if die < 0.1 then
		return 1
	end
	return 0
end
