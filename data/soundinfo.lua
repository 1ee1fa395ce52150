-- The game's sound table: KV.SetSoundMap(name, alias, file) for every sound the game plays
-- by name. A sound's id is the position of its line, from 0; the alias is the name that
-- animation events use ("" for none). Files are WAVs (PCM or IMA ADPCM).

-- Music.
KV.SetSoundMap("Bgm_Main", "", "data/Sound/bgm/Bgm_Main.wav")
KV.SetSoundMap("bgm_ingame_menu", "", "data/Sound/bgm/bgm_ingame_menu.wav")
KV.SetSoundMap("Bgm_Fight", "", "data/Sound/bgm/Bgm_Fight.wav")
KV.SetSoundMap("Bgm_Boss", "", "data/Sound/bgm/Bgm_Boss.wav")
KV.SetSoundMap("Bgm_BattleWin", "", "data/Sound/bgm/Bgm_BattleWin.wav")
KV.SetSoundMap("Bgm_BattleLose", "", "data/Sound/bgm/Bgm_BattleLose.wav")
KV.SetSoundMap("Bgm_FinalBattle1", "", "data/Sound/bgm/Bgm_FinalBattle1.wav")
KV.SetSoundMap("Bgm_FinalBattle2", "", "data/Sound/bgm/Bgm_FinalBattle2.wav")
KV.SetSoundMap("Bgm_FinalBattle3", "", "data/Sound/bgm/Bgm_FinalBattle3.wav")
KV.SetSoundMap("bgm_debriefing", "", "data/Sound/bgm/bgm_debriefing.wav")

-- Ambient loops.
KV.SetSoundMap("Amb_Forest", "", "data/Sound/ambient/Amb_Forest.wav")
KV.SetSoundMap("Amb_Town", "", "data/Sound/ambient/Amb_Town.wav")

-- Menus.
KV.SetSoundMap("UI_Back", "", "data/Sound/ui/UI_Back.wav")
KV.SetSoundMap("UI_Confirm", "", "data/Sound/ui/UI_Confirm.wav")
KV.SetSoundMap("UI_Slide", "", "data/Sound/ui/UI_Slide.wav")
KV.SetSoundMap("Sound_Menu_Buy", "", "data/Sound/ui/Sound_Menu_Buy.wav")
KV.SetSoundMap("Sound_Box_Item", "", "data/Sound/ui/Sound_Box_Item.wav")

-- The field, the battle and the race.
KV.SetSoundMap("Sound_into_battle", "", "data/Sound/effect/Sound_into_battle.wav")
KV.SetSoundMap("Sound_Parry", "", "data/Sound/effect/Sound_Parry.wav")
KV.SetSoundMap("Sound_score_up", "", "data/Sound/effect/Sound_score_up.wav")
KV.SetSoundMap("Sound_race_start", "", "data/Sound/effect/Sound_race_start.wav")
KV.SetSoundMap("Sound_race_flag", "", "data/Sound/effect/Sound_race_flag.wav")
KV.SetSoundMap("Sound_race_goal", "", "data/Sound/effect/Sound_race_goal.wav")
KV.SetSoundMap("Sound_zavera_yell", "", "data/Sound/effect/Sound_zavera_yell.wav")

-- Animation events.
KV.SetSoundMap("Sound_hit_sword", "sn_hit_sword", "data/Sound/effect/Sound_hit_sword.wav")
KV.SetSoundMap("Sound_hit_mace", "sn_hit_mace", "data/Sound/effect/Sound_hit_mace.wav")
KV.SetSoundMap("Sound_cloak", "sn_cloak", "data/Sound/effect/Sound_cloak.wav")
KV.SetSoundMap("Sound_walk", "sn_walk", "data/Sound/step/Sound_walk.wav")
KV.SetSoundMap("Sound_run_step", "sn_run_step", "data/Sound/step/Sound_run_step.wav")
KV.SetSoundMap("Sound_zavera_run_step", "sn_zavera_run_step", "data/Sound/step/Sound_zavera_run_step.wav")

-- The battle: hits by weapon class and the target's hit material ("sn_hit_" class "_" material
-- digit), and swings by the fighter's swing name ("Sound_" swing "_swoosh" digit).
KV.SetSoundMap("Sound_hit_sword_fur1", "sn_hit_sword_fur1", "data/Sound/effect/hit/Sound_hit_sword_fur1.wav")
KV.SetSoundMap("Sound_hit_sword_fur2", "sn_hit_sword_fur2", "data/Sound/effect/hit/Sound_hit_sword_fur2.wav")
KV.SetSoundMap("Sound_hit_sword_fur3", "sn_hit_sword_fur3", "data/Sound/effect/hit/Sound_hit_sword_fur3.wav")
KV.SetSoundMap("Sound_hit_mace_fur1", "sn_hit_mace_fur1", "data/Sound/effect/hit/Sound_hit_mace_fur1.wav")
KV.SetSoundMap("Sound_hit_mace_fur2", "sn_hit_mace_fur2", "data/Sound/effect/hit/Sound_hit_mace_fur2.wav")
KV.SetSoundMap("Sound_hit_mace_fur3", "sn_hit_mace_fur3", "data/Sound/effect/hit/Sound_hit_mace_fur3.wav")
KV.SetSoundMap("Sound_hit_edge_flesh1", "sn_hit_edge_flesh1", "data/Sound/effect/hit/Sound_hit_edge_flesh1.wav")
KV.SetSoundMap("Sound_hit_edge_flesh2", "sn_hit_edge_flesh2", "data/Sound/effect/hit/Sound_hit_edge_flesh2.wav")
KV.SetSoundMap("Sound_hit_edge_flesh3", "sn_hit_edge_flesh3", "data/Sound/effect/hit/Sound_hit_edge_flesh3.wav")
KV.SetSoundMap("Sound_hit_edge_fur1", "sn_hit_edge_fur1", "data/Sound/effect/hit/Sound_hit_edge_fur1.wav")
KV.SetSoundMap("Sound_hit_edge_fur2", "sn_hit_edge_fur2", "data/Sound/effect/hit/Sound_hit_edge_fur2.wav")
KV.SetSoundMap("Sound_hit_edge_fur3", "sn_hit_edge_fur3", "data/Sound/effect/hit/Sound_hit_edge_fur3.wav")
KV.SetSoundMap("Sound_sword_swoosh1", "Sound_sword_swoosh1", "data/Sound/effect/swoosh/Sound_sword_swoosh1.wav")
KV.SetSoundMap("Sound_sword_swoosh2", "Sound_sword_swoosh2", "data/Sound/effect/swoosh/Sound_sword_swoosh2.wav")
KV.SetSoundMap("Sound_sword_swoosh3", "Sound_sword_swoosh3", "data/Sound/effect/swoosh/Sound_sword_swoosh3.wav")
KV.SetSoundMap("Sound_mace_swoosh1", "Sound_mace_swoosh1", "data/Sound/effect/swoosh/Sound_mace_swoosh1.wav")
KV.SetSoundMap("Sound_mace_swoosh2", "Sound_mace_swoosh2", "data/Sound/effect/swoosh/Sound_mace_swoosh2.wav")
KV.SetSoundMap("Sound_mace_swoosh3", "Sound_mace_swoosh3", "data/Sound/effect/swoosh/Sound_mace_swoosh3.wav")
KV.SetSoundMap("Sound_wolf_swoosh1", "Sound_wolf_swoosh1", "data/Sound/effect/swoosh/Sound_wolf_swoosh1.wav")
KV.SetSoundMap("Sound_wolf_swoosh2", "Sound_wolf_swoosh2", "data/Sound/effect/swoosh/Sound_wolf_swoosh2.wav")
KV.SetSoundMap("Sound_wolf_swoosh3", "Sound_wolf_swoosh3", "data/Sound/effect/swoosh/Sound_wolf_swoosh3.wav")
KV.SetSoundMap("sfx_BattleResult", "", "data/Sound/effect/sfx_BattleResult.wav")
