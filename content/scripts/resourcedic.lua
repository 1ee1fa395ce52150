-- The resource dictionary: a logical name, its model file and its animation file.
-- The build writes resourcedic_low.lua, the dictionary of low-capability devices, from this
-- file: the same rows but those that end "-- not on low devices".
KV.SetResourcePath("demo_field", "data/3d/map/demo_field.bdae", "")
KV.SetResourcePath("demo_ridge", "data/3d/map/demo_ridge.bdae", "")
KV.SetResourcePath("zadozod", "data/3d/char/zadozod.bdae", "data/3d/char/zadozod_ani.bdae")
KV.SetResourcePath("lysty", "data/3d/char/lysty.bdae", "data/3d/char/lysty_ani.bdae")
KV.SetResourcePath("taric", "data/3d/char/taric.bdae", "data/3d/char/taric_ani.bdae")
KV.SetResourcePath("wolf", "data/3d/char/wolf.bdae", "data/3d/char/wolf_ani.bdae")
KV.SetResourcePath("villager", "data/3d/char/villager.bdae", "data/3d/char/villager_ani.bdae")
KV.SetResourcePath("villager_mira", "data/3d/char/villager_mira.bdae", "data/3d/char/villager_mira_ani.bdae")
-- Zadozod's sword: sheathed on his back in the field, drawn in his fist in a battle.
KV.SetResourcePath("short_sword", "data/3d/weapon/short_sword_back.bdae", "zadozod") -- not on low devices
KV.SetResourcePath("short_sword_back", "data/3d/weapon/short_sword_back.bdae", "") -- not on low devices
KV.SetResourcePath("short_sword_hand", "data/3d/weapon/short_sword.bdae", "") -- not on low devices
KV.SetResourcePath("oak_staff", "data/3d/weapon/oak_staff.bdae", "lysty") -- not on low devices
KV.SetResourcePath("treasurebox", "data/3d/object/treasurebox.bdae", "data/3d/object/treasurebox_ani.bdae")
KV.SetResourcePath("ridge_lever", "data/3d/object/ridge_lever.bdae", "data/3d/object/ridge_lever.bdae")
KV.SetResourcePath("ridge_gate", "data/3d/object/ridge_gate.bdae", "data/3d/object/ridge_gate.bdae")
KV.SetResourcePath("shadow", "data/3d/effect/shadow.bdae", "")
KV.SetResourcePath("select_mark_floor", "data/3d/effect/select_mark_floor.bdae", "")
KV.SetResourcePath("button_glow", "data/3d/effect/button_glow.bdae", "")
-- Battle effects: hits, the critical hit and the target marks.
KV.SetResourcePath("hit_crash", "data/3d/effect/hit_crash.bdae", "")
KV.SetResourcePath("critical_hit_crash01", "data/3d/effect/critical_hit_crash01.bdae", "")
KV.SetResourcePath("select_mark_upper", "data/3d/effect/select_mark_upper.bdae", "")
-- Collision bounds of the characters (radius, height).
KV.SetResourceBound("zadozod", 40, 180)
KV.SetResourceBound("lysty", 36, 170)
KV.SetResourceBound("taric", 36, 172)
KV.SetResourceBound("wolf", 50, 100)
KV.SetResourceBound("villager", 40, 175)
KV.SetResourceBound("villager_mira", 40, 163)

-- The boar of the clearing, the spirit Agir of Lysty's call, the gust of its entry and the sparks
-- of a hit (the party's content).
KV.SetResourcePath("boar", "data/3d/char/boar.bdae", "data/3d/char/boar_ani.bdae")
KV.SetResourcePath("agir", "data/3d/char/agir.bdae", "data/3d/char/agir_ani.bdae")
KV.SetResourcePath("agir_gust", "data/3d/effect/agir_gust.bdae", "")
KV.SetResourcePath("hit_sparks", "data/3d/effect/hit_sparks.bdae", "")
KV.SetResourceBound("boar", 55, 110)
KV.SetResourceBound("agir", 50, 200)
