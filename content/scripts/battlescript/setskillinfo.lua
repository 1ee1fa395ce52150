-- Hands the state lists of skill_info.lua to the skills, and binds the limit breaks to their films.
for skill, states in pairs(SkillInfo) do
	for _, state in ipairs(states) do
		BL.AddCharStateToSkillInfo(skill, _G[state])
	end
end
for skill, film in pairs(LimitBreakFilm or {}) do
	BL.AddXMLLimitBreakName(skill, film)
end
