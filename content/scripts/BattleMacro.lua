-- Helpers of the battle scripts.

-- The slot of a team member: party members fill slots 0 to 2, enemies 3 to 5.
function BattleSlot(team, index)
	return team * 3 + index
end
