-- One strike in twenty is critical and hits twice as hard. The factor reaches the damage
-- script as a whole number, so it stays one.
function CalculateCritical(team, index)
	if math.random(20) == 1 then
		return 2
	end
	return 1
end
