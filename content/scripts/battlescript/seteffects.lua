-- Effects that animation events start, and the nodes effects sit at.
BL.SetEffectPosName("hit_crash", "Bip01_Spine")
-- A hit event plays the hit effect once on each target of the skill.
BL.SetEventEffectInfo("hit", "hit_crash", 2, 1)
