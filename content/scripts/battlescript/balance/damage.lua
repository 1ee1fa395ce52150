-- Damage of a skill use: the attacker's attack and the skill's power against the target's
-- defence, never below 1.
function CalculateDamage(attackerTeam, attackerIndex, targetTeam, targetIndex, skill, critical, hits)
	local attack = BL.GetStat(attackerTeam, attackerIndex, 5) + BL.GetSkillDamage(skill)
	local defence = BL.GetStat(targetTeam, targetIndex, 6)
	local damage = (attack - defence / 2) * critical / hits
	if damage < 1 then
		damage = 1
	end
	return math.floor(damage)
end
