-- Fighter state words, as the decimal strings the battle library reads (Lua numbers are
-- floats and would lose their low bits). The skills' own strikes are attack states (kind 4)
-- of their own, each with its clip; the spirit Agir's strike is the summoned creature's state
-- 0x0405004D. A potion used in battle is an item skill whose strike is STATE_POTION.
STATE_IDLE = "16842753"
STATE_LIMITBREAK = "33619969"
STATE_ATTACK = "67174401"
STATE_STEAL = "67174402"
STATE_SUMMON = "67174403"
STATE_HEX = "67174404"
STATE_BOND = "67174405"
STATE_POTION = "67174406"
STATE_AGIR_STRIKE = "67436621"
STATE_CEREMONY = "134283265"
STATE_USEITEM = "151060481"
STATE_EVADE = "168886273"
STATE_HITTED = "185663489"
STATE_RUN_OFF = "201392129"
STATE_ESCAPED = "201457665"
STATE_ESCAPE_FAILED = "201457666"
STATE_DEAD = "218169345"
STATE_OUT = "234946561"
