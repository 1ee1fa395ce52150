#ifndef KV_APP_GLUE_FIELDWALK_H
#define KV_APP_GLUE_FIELDWALK_H

class CPlayer;

//! The leader's running speeds in the field, on foot and on the mount, as the content sets
//! them (movement speed units: 1.0 is about 500 world units a second). 0 keeps the body's own.
struct FieldWalkSpeeds
{
	float OnFoot = 0.0f;
	float Mounted = 0.0f;
};

//! The speeds the field uses.
FieldWalkSpeeds& GetFieldWalkSpeeds();
//! Asks the content's Lua function "FieldWalkSpeed"(riding) for both speeds; an answer that is
//! not a number above 0 and at most 20 keeps the body's own speed.
void ReadFieldWalkSpeeds();

//! Gives the leader the content's speed for its body (on foot or riding), keeping the ratio
//! its walking clips play at; nothing when the content set none.
void ApplyFieldWalkSpeed(CPlayer& leader);

#endif
