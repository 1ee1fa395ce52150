-- A talk with Orin once Lysty has joined: he sends the party against the boars, and two wolves
-- and a boar charge out of the clearing's trees. The battle may be fought again at every talk.
KV.SetDialog(KV.GetStr(TEXT_NAME_ORIN), KV.GetStr(TEXT_ORIN_BOARS))
KV.SetNpcTalkUIVisible()
KV.WaitTalkEnd()
KV.DoBattle_Base("thicket", "wolf", "boar", "wolf")
KV.WaitBattle()
KV.SetGameState(8)
