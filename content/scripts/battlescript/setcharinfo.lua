-- Hands the fighters of char_info.lua to the character database.
if BL ~= nil then
	for key, info in pairs(CharInfo) do
		BL.SetBasicAttack(key, info.basic)
		for _, skill in ipairs(info.skills) do
			BL.AddCharSkill(key, skill)
		end
	end
end
