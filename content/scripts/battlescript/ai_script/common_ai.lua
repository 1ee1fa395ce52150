-- Fighters on automatic pick their next skill by the rates of their kind (per cent, skill id;
-- 0 is the basic attack) and use it on the opponent the battle picks; a kind without rates
-- uses its basic attack.
AIRates = {
	boar = {{70, 0}, {30, 8}},
}

function GetAIAction(team, index)
	local skill = 0
	local rates = AIRates[BL.GetCharName(team, index)]
	if rates ~= nil then
		local roll = KV.rand() % 100
		for _, rate in ipairs(rates) do
			if roll < rate[1] then
				skill = rate[2]
				break
			end
			roll = roll - rate[1]
		end
	end
	BL.SetNextAIAction(skill, team, index, -1)
end
