-- The states each skill's use runs through, by skill id (the rows of SKILL); state names are
-- those of statedef.lua. Lysty's steal, call, hex and bond are performed where she stands; the
-- spirit Agir's gale is the one strike of the creature her call brings; Taric, who joins on the
-- ridge, strikes with his sling's stock (13), slings a stone (9) or brings stones down on every
-- foe (10). The healing potions (104) and the revival potion (112) are handed over where the
-- user stands. Escape (169) runs off, and either gets away or comes back.
SkillInfo = {
	[1] = {"STATE_ATTACK"},
	[2] = {"STATE_ATTACK"},
	[3] = {"STATE_ATTACK"},
	[4] = {"STATE_STEAL"},
	[5] = {"STATE_SUMMON"},
	[6] = {"STATE_HEX"},
	[7] = {"STATE_ATTACK"},
	[8] = {"STATE_ATTACK"},
	[9] = {"STATE_ATTACK"},
	[10] = {"STATE_ATTACK"},
	[13] = {"STATE_ATTACK"},
	[36] = {"STATE_AGIR_STRIKE"},
	[100] = {"STATE_BOND"},
	[104] = {"STATE_POTION"},
	[112] = {"STATE_POTION"},
	[146] = {"STATE_LIMITBREAK"},
	[147] = {"STATE_LIMITBREAK"},
	[169] = {"STATE_RUN_OFF"},
}

-- The film each limit break plays: skill id to the film's name in statefilelist.xml.
LimitBreakFilm = {
	[146] = "zadozod_kestrel_dive",
	[147] = "lysty_wolfsbane_rite",
}
