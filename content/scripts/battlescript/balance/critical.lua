-- One strike in twenty is critical and hits half again as hard.
function CalculateCritical(team, index)
	if math.random(20) == 1 then
		return 1.5
	end
	return 1
end
