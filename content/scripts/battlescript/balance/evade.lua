-- A target evades one use in ten.
function CalculateEvade(attackerTeam, attackerIndex, targetTeam, targetIndex, skill)
	if math.random(10) == 1 then
		return 1
	end
	return 0
end
