-- One strike in twenty is critical and hits twice as hard. The factor reaches the damage
-- script as a whole number, so it stays one. die is the striker's own roll (0 to below 1); a
-- caller that gives none rolls Lua's generator.
function CalculateCritical(team, index, die)
	if die == nil then
		die = (math.random(20) - 1) / 20
	end
	if die < 0.05 then
		return 2
	end
	return 1
end
