-- The game's first script: where a new game starts and the quests it starts with.
KV.SetStartMap("demo_field")
KV.AddStartQuest(10)
-- The field camera follows the leader from behind and above, far enough to show the whole
-- figure and the villagers around it. It follows a point 320 above his feet (twice his body's
-- half height): the offset lowers its look to his knees, so that he stands whole above the
-- middle of the screen, clear of the stick and the buttons below.
KV.SetCamDefaultDist(900)
KV.SetCamDefaultOffset(0, -240)
-- The leader's run on the stick, whatever its deflection, asked by the game as it enters the
-- field: 1.0 is about 500 units a second, some three body heights, a person's run, so that a
-- thumb lets go a body's length from a villager; on the bird (riding 1) 2.2, about 1100.
function FieldWalkSpeed(riding)
	if riding ~= 0 then
		return 2.2
	end
	return 1.0
end
-- The field and the ridge are joined by a portal on each side: the guide arrow leads through
-- them to a quest target in the other level.
KV.RegLevelLink("demo_field", "link_ridge", "demo_ridge", "ridge_start")
KV.RegLevelLink("demo_ridge", "link_field", "demo_field", "field_from_ridge")
-- The world map: the region each of the demo's levels lies in; the map travels to the level of
-- a region and shows the party on the region of its level.
WorldMapRegions = {demo_field = "plain", demo_ridge = "cave"}

-- The count of the clearing's wolf for Lysty begins with a new game; her quest and Taric's are
-- given when the party first talks with each (lysty_talk.lua, taric_talk.lua).
KV.AddStartQuest(41)
