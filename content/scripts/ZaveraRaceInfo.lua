-- The mount race's tuning. The demo has no race course; only the defaults are set.
KV.SetZaveraLootRadius(120)
KV.SetZaveraRaceSpeedUpRate(1.2)
KV.SetZaveraRaceSpeedDownRate(0.8)
KV.SetZaveraRaceInitialSpeed(5)
KV.SetZaveraRaceLimitSpeed(12)
