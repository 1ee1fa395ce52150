-- Trophies: id, points, text, trigger type, then the trigger's values.
KV.RegTrophy(0, 10, 2404, 1, 1)
