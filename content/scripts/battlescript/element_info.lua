-- Elements of the skills: none, then fire, ice and thunder.
ELEMENT_NONE = 0
ELEMENT_FIRE = 1
ELEMENT_ICE = 2
ELEMENT_THUNDER = 3
