-- Hands the state lists of skill_info.lua to the skills.
for skill, states in pairs(SkillInfo) do
	for _, state in ipairs(states) do
		BL.AddCharStateToSkillInfo(skill, _G[state])
	end
end
