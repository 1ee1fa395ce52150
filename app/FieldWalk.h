#ifndef KV_APP_FIELDWALK_H
#define KV_APP_FIELDWALK_H

class CPlayer;

//! The leader's running speeds in the field, on foot and on the mount, as the content sets
//! them (movement speed units: about 410 world units a second each). 0 keeps the body's own.
struct FieldWalkSpeeds
{
	float OnFoot = 0.0f;
	float Mounted = 0.0f;
};

//! The speeds the field uses; the content's script function sets them.
FieldWalkSpeeds& GetFieldWalkSpeeds();

//! Gives the leader the content's speed for its body (on foot or riding), keeping the ratio
//! its walking clips play at; nothing when the content set none.
void ApplyFieldWalkSpeed(CPlayer& leader);

#endif
