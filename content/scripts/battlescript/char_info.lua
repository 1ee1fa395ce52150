-- Each fighter's basic attack and skills, by character key; setcharinfo.lua hands them to
-- the battle.
CharInfo = {
	zadozod = {basic = 1, skills = {1, 146}},
	lysty = {basic = 2, skills = {2}},
	wolf = {basic = 3, skills = {3}},
}
