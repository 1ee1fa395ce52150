-- The animation each fighter state plays.
BL.SetStateTypeAnimation(STATE_IDLE, "idle")
BL.SetStateTypeAnimation(STATE_ATTACK, "attack")
BL.SetStateTypeAnimation(STATE_CEREMONY, "win")
BL.SetStateTypeAnimation(STATE_USEITEM, "item")
BL.SetStateTypeAnimation(STATE_EVADE, "evade")
BL.SetStateTypeAnimation(STATE_HITTED, "hit")
BL.SetStateTypeAnimation(STATE_DEAD, "die")
