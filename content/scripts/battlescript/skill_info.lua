-- The states each skill's use runs through, by skill id (the rows of SKILL); state names are
-- those of statedef.lua.
SkillInfo = {
	[1] = {"STATE_ATTACK"},
	[2] = {"STATE_ATTACK"},
	[3] = {"STATE_ATTACK"},
}
