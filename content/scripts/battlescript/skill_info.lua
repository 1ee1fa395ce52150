-- The states each skill's use runs through, by skill id (the rows of SKILL); state names are
-- those of statedef.lua.
SkillInfo = {
	[1] = {"STATE_ATTACK"},
	[2] = {"STATE_ATTACK"},
	[3] = {"STATE_ATTACK"},
	[146] = {"STATE_LIMITBREAK"},
}

-- The film each limit break plays: skill id to the film's name in statefilelist.xml.
LimitBreakFilm = {
	[146] = "zadozod_kestrel_dive",
}
