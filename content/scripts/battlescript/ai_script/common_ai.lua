-- Fighters on automatic use their basic attack on the weakest opponent the battle picks.
function GetAIAction(team, index)
	BL.SetNextAIAction(0, team, index, -1)
end
