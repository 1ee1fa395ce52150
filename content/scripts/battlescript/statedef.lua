-- Fighter state words, as the decimal strings the battle library reads (Lua numbers are
-- floats and would lose their low bits).
STATE_IDLE = "16842753"
STATE_LIMITBREAK = "33619969"
STATE_ATTACK = "67174401"
STATE_CEREMONY = "134283265"
STATE_USEITEM = "151060481"
STATE_EVADE = "168886273"
STATE_HITTED = "185663489"
STATE_ESCAPED = "201457665"
STATE_DEAD = "218169345"
