-- Effects that animation events start, and the nodes effects sit at.
BL.SetEffectPosName("hit_crash", "Bip01_Spine")
BL.SetEffectPosName("hit_sparks", "Bip01_Spine")
-- A hit event plays the hit effect and its sparks once on each target of the skill.
BL.SetEventEffectInfo("hit", "hit_crash", 2, 1)
BL.SetEventEffectInfo("hit", "hit_sparks", 2, 1)
-- Lysty's call raises a gust where the spirit Agir comes out of the ground.
BL.SetEventEffectInfo("summon_agir", "agir_gust", 1, 1)
