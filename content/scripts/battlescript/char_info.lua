-- Each fighter's basic attack and skills, by character key; setcharinfo.lua hands them to
-- the battle. Taric joins on the ridge; Agir is the spirit that Lysty's call brings into a
-- battle for one strike.
CharInfo = {
	zadozod = {basic = 1, skills = {1, 146}},
	lysty = {basic = 2, skills = {2, 4, 5, 6, 100, 147}},
	taric = {basic = 13, skills = {13, 9, 10}},
	wolf = {basic = 3, skills = {3}},
	boar = {basic = 7, skills = {7, 8}},
	agir = {basic = 36, skills = {36}},
}
