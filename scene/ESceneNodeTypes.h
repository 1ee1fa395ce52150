/*
 * Gives scene node kinds 32-bit tags packed from four characters at compile time, so that a kind
 * can be compared as one integer.
 */
#ifndef PELUNE_SCENE_ESCENENODETYPES_H
#define PELUNE_SCENE_ESCENENODETYPES_H

#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! Four characters, the first in the lowest byte.
constexpr u32 makeSceneNodeType(char a, char b, char c, char d)
{
	// Each char goes through u8 before widening; a negative char would otherwise sign-extend and
	// set the bits of the characters above it. 'c', 'u', 'b', 'e' gives 0x65627563.
	return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
	       (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

enum E_SCENE_NODE_TYPE : u32
{
	ESNT_CUBE = makeSceneNodeType('c', 'u', 'b', 'e'),
	ESNT_SPHERE = makeSceneNodeType('s', 'p', 'h', 'r'),
	ESNT_TEXT = makeSceneNodeType('t', 'e', 'x', 't'),
	ESNT_TERRAIN = makeSceneNodeType('t', 'e', 'r', 'r'),
	ESNT_SKY_BOX = makeSceneNodeType('s', 'k', 'y', '_'),
	ESNT_SHADOW_VOLUME = makeSceneNodeType('s', 'h', 'd', 'w'),
	ESNT_MESH = makeSceneNodeType('m', 'e', 's', 'h'),
	ESNT_LIGHT = makeSceneNodeType('l', 'g', 'h', 't'),
	ESNT_EMPTY = makeSceneNodeType('e', 'm', 't', 'y'),
	ESNT_DUMMY_TRANSFORMATION = makeSceneNodeType('d', 'm', 'm', 'y'),
	ESNT_CAMERA = makeSceneNodeType('c', 'a', 'm', '_'),
	ESNT_BILLBOARD = makeSceneNodeType('b', 'i', 'l', 'l'),
	ESNT_ANIMATED_MESH = makeSceneNodeType('a', 'm', 's', 'h'),
	ESNT_PARTICLE_SYSTEM = makeSceneNodeType('p', 't', 'c', 'l'),
	// Shares its first three characters with ESNT_CAMERA and ESNT_CAMERA_FPS but is a distinct
	// value, so an equality test for ESNT_CAMERA does not match it.
	ESNT_CAMERA_MAYA = makeSceneNodeType('c', 'a', 'm', 'M'),
	ESNT_CAMERA_FPS = makeSceneNodeType('c', 'a', 'm', 'F'),
	//! Matches every node in the type searches.
	ESNT_ANY = makeSceneNodeType('a', 'n', 'y', '_'),
	ESNT_UNKNOWN = makeSceneNodeType('u', 'n', 'k', 'n')
};

} // namespace scene
} // namespace pelune

#endif
